#include "imaging/ImageOperations.h"
#include "lens/LensGeometry.h"
#include "lens/LensRenderer.h"
#include "support/LensFixture.h"
#include "support/Pictures.h"
#include "support/Snapshot.h"

#include <random>
#include <vector>

using namespace lupix::components;
using namespace lupix::imaging;
using namespace lupix::lens;
using testing_support::SamePixels;
using testing_support::TestSnapshot;

namespace {

class DrawLensTest : public testing_support::LensTest {
protected:
    // Starts a drag as the desktop program does: the screen shows the snapshot, and the first
    // frame's previous square is its own.
    void StartDrag(lupix::raster::Point)
    {
        screen = snapshot.Clone();
        surface = std::make_unique<lupix::raster::Surface>(screen);
        renderer.Reset();
        renderer.SetTransfer(FoundTransfer());
    }
    // The transfer as the test's start-up found it, as the drag gives it to its renderer.
    void Frame(lupix::raster::Point centre)
    {
        renderer.SetTransfer(FoundTransfer());
        renderer.DrawLens(Settings(), snapshot, centre, *surface);
    }
    void Restore() { renderer.RestoreScreen(snapshot, *surface); }
    // Every pixel that differs from the snapshot lies inside the lens shape, or with the
    // spotlight on from its dimmed copy.
    ::testing::AssertionResult ChangesLieInsideTheShape() const
    {
        const lupix::raster::Region& shape = renderer.Shape();
        lupix::raster::Bitmap dimmed;
        DimBitmap(snapshot, dimmed);
        const lupix::raster::Bitmap& around = Settings().Spotlight ? dimmed : snapshot;
        for (int y = 0; y < screen.Height(); ++y)
            for (int x = 0; x < screen.Width(); ++x)
                if (!(screen.PixelColor(x, y) == around.PixelColor(x, y)) && !shape.Contains({ x, y }))
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " changed outside the lens";
        return ::testing::AssertionSuccess();
    }
    // The frame at `centre` as a fresh renderer draws it without the spotlight.
    lupix::raster::Bitmap FrameWithoutSpotlight(lupix::raster::Point centre) const
    {
        LensSettings plain = Settings();
        plain.Spotlight = false;
        lupix::raster::Bitmap picture = snapshot.Clone();
        lupix::raster::Surface canvas(picture);
        LensRenderer(FoundTransfer()).DrawLens(plain, snapshot, centre, canvas);
        return picture;
    }

    lupix::raster::Bitmap snapshot;
    LensRenderer renderer;
    lupix::raster::Bitmap screen;
    std::unique_ptr<lupix::raster::Surface> surface;
};

// Options a user can set, chosen at random through the menu.
void ChooseRandomOptions(TKORAzoomform& form, std::mt19937& random)
{
    TMenuItem* zooms[] = { form.N0251, form.N051, form.N11, form.N151, form.N21, form.N31, form.N41, form.N81,
        form.N161, form.N321, form.N641 };
    zooms[random() % std::size(zooms)]->Click();
    TMenuItem* shapes[] = { form.Square1, form.Circle1, form.Roundsquare1, form.Diamond1 };
    shapes[random() % 4]->Click();
    for (TMenuItem* toggle : { form.Smooth1, form.Frame1, form.Grid1, form.Spotlight1, form.InvertColors1,
             form.Grayscale1, form.FlipHorizontally1, form.FlipVertically1 })
        if (random() % 3 == 0)
            toggle->Click();
    TMenuItem* rotations[] = { form.RotateClockwise1, form.RotateCounterclockwise1, form.DontRotate };
    if (random() % 3 == 0)
        rotations[random() % 3]->Click();
    if (random() % 2 == 0)
        form.Edit1.SetText(std::to_string(1 + random() % 45));
}

} // namespace

TEST_F(DrawLensTest, RestoringTheLastSquareGivesTheSnapshotBack)
{
    std::mt19937 random(1215);
    for (int drag = 0; drag < 60; ++drag) {
        SCOPED_TRACE(drag);
        Start(drag % 5 != 4);
        snapshot = TestSnapshot(64, 48);
        ChooseRandomOptions(*form, random);
        lupix::raster::Point p { static_cast<int>(random() % 80) - 8, static_cast<int>(random() % 64) - 8 };
        StartDrag(p);
        for (int frame = 0; frame < 12; ++frame) {
            SCOPED_TRACE(frame);
            Frame(p);
            ASSERT_TRUE(ChangesLieInsideTheShape());
            p.x += static_cast<int>(random() % 21) - 10;
            p.y += static_cast<int>(random() % 21) - 10;
            if (random() % 4 == 0)
                ChooseRandomOptions(*form, random); // what a timer repaint with new settings does
        }
        Restore();
        ASSERT_TRUE(SamePixels(screen, snapshot));
    }
}

// A drag keeps its frame buffers from one mouse move to the next; no frame may show anything
// of an earlier one, whatever changed between them, also where the source square leaves the
// snapshot.
TEST_F(DrawLensTest, EachFrameEqualsTheSameFrameDrawnByAFreshWindow)
{
    std::mt19937 random(1216);
    std::vector<std::uint32_t> optionSeeds;
    auto chooseOptions = [](TKORAzoomform& target, std::uint32_t seed) {
        std::mt19937 options(seed);
        ChooseRandomOptions(target, options);
    };
    snapshot = TestSnapshot(64, 48);
    StartDrag({ 30, 20 });
    for (int frame = 0; frame < 150; ++frame) {
        SCOPED_TRACE(frame);
        if (frame % 3 == 0) {
            optionSeeds.push_back(static_cast<std::uint32_t>(random()));
            chooseOptions(*form, optionSeeds.back());
        }
        const lupix::raster::Point p { static_cast<int>(random() % 96) - 16, static_cast<int>(random() % 80) - 16 };
        Frame(p);

        TKORAzoomform fresh;
        for (std::uint32_t seed : optionSeeds)
            chooseOptions(fresh, seed);
        lupix::raster::Bitmap freshScreen = snapshot.Clone();
        lupix::raster::Surface freshSurface(freshScreen);
        LensRenderer(FoundTransfer()).DrawLens(fresh.Settings(), snapshot, p, freshSurface);
        ASSERT_TRUE(SamePixels(screen, freshScreen));
    }
}

TEST_F(DrawLensTest, AFrameGivesTheNewShapeToShow)
{
    snapshot = TestSnapshot(64, 48);
    form->Circle1->Click();
    form->Edit1.SetText("21");
    StartDrag({ 30, 20 });
    Frame({ 30, 20 });
    Frame({ 33, 24 });
    EXPECT_EQ(renderer.Shape(), lupix::raster::CreateEllipticRgn(33 - 10, 24 - 10, 33 + 11, 24 + 11));
}

// With the spotlight a frame shows the lens, its cross and its outline as without it, and the
// rest of the screen at half its brightness: also where the lens just was, and from the frame
// that switches it on mid-drag. Switched off, or once the lens is only kept on the screen, the
// frame is the plain one again; the restore gives the snapshot back.
TEST_F(DrawLensTest, SpotlightDimsTheScreenAroundTheLensOnly)
{
    snapshot = TestSnapshot(64, 48);
    lupix::raster::Bitmap dimmed;
    DimBitmap(snapshot, dimmed);
    const lupix::raster::Region wholeScreen(snapshot.Bounds());
    form->Circle1->Click();
    form->Edit1.SetText("21");
    form->Spotlight1->Click();
    ASSERT_TRUE(Settings().Spotlight);
    auto spotlit = [&](lupix::raster::Point centre) -> ::testing::AssertionResult {
        const lupix::raster::Region& shown = renderer.DrawLens(Settings(), snapshot, centre, *surface);
        if (!(shown == wholeScreen))
            return ::testing::AssertionFailure() << "a spotlit frame should show the whole screen";
        const lupix::raster::Bitmap plain = FrameWithoutSpotlight(centre);
        const lupix::raster::Region& shape = renderer.Shape();
        for (int y = 0; y < screen.Height(); ++y)
            for (int x = 0; x < screen.Width(); ++x) {
                const bool inLens = shape.Contains({ x, y });
                if (!(screen.PixelColor(x, y) == (inLens ? plain : dimmed).PixelColor(x, y)))
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << (inLens ? " in" : " outside")
                                                         << " the lens at " << centre.x << "," << centre.y;
            }
        return ::testing::AssertionSuccess();
    };
    auto plain = [&](lupix::raster::Point centre) -> ::testing::AssertionResult {
        const lupix::raster::Region& shown = renderer.DrawLens(Settings(), snapshot, centre, *surface);
        if (!(shown == renderer.Shape()))
            return ::testing::AssertionFailure() << "a frame without the spotlight should show the lens only";
        if (!SamePixels(screen, FrameWithoutSpotlight(centre)))
            return ::testing::AssertionFailure() << "not the plain frame at " << centre.x << "," << centre.y;
        return ::testing::AssertionSuccess();
    };

    StartDrag({ 30, 20 });
    EXPECT_TRUE(spotlit({ 30, 20 })) << "the first frame";
    EXPECT_TRUE(spotlit({ 36, 25 })) << "a move smaller than the lens";
    EXPECT_TRUE(spotlit({ 8, 40 })) << "a move away, partly off the screen";
    form->Spotlight1->Click();
    EXPECT_TRUE(plain({ 8, 40 })) << "switched off in place";
    EXPECT_TRUE(plain({ 20, 30 }));
    form->Spotlight1->Click();
    EXPECT_TRUE(spotlit({ 20, 30 })) << "switched on again in place";
    Restore();
    EXPECT_TRUE(SamePixels(screen, snapshot)) << "the restore after spotlit frames";

    // After the release a lens kept on the screen is not spotlit.
    StartDrag({ 40, 24 });
    EXPECT_TRUE(spotlit({ 40, 24 }));
    renderer.SetFollowing(false);
    EXPECT_TRUE(plain({ 40, 24 })) << "the kept lens";
    Restore();
    EXPECT_TRUE(SamePixels(screen, snapshot)) << "the restore of the kept lens";
    renderer.SetFollowing(true);
}

TEST_F(DrawLensTest, ZoomOneShowsTheSnapshotInPlaceUnderCrossAndFrame)
{
    snapshot = TestSnapshot(64, 48);
    form->N11->Click();
    form->Edit1.SetText("20");
    StartDrag({ 30, 20 });
    Frame({ 30, 20 });
    const lupix::raster::ColorRef black { 0, 0, 0 };
    // Square 20 at (20, 10): the cross runs corner to corner, the frame is the rectangle
    // (20, 10, 39, 29).
    EXPECT_EQ(screen.PixelColor(20, 10), black);
    EXPECT_EQ(screen.PixelColor(25, 15), black) << "on the cross";
    EXPECT_EQ(screen.PixelColor(38, 11), black) << "on the frame's right edge";
    EXPECT_EQ(screen.PixelColor(39, 15), snapshot.PixelColor(39, 15)) << "right of the frame";
    EXPECT_EQ(screen.PixelColor(26, 14), snapshot.PixelColor(26, 14));
    EXPECT_EQ(screen.PixelColor(33, 22), snapshot.PixelColor(33, 22));
}

TEST_F(DrawLensTest, ZoomTwoRepeatsEachSourcePixelTwice)
{
    snapshot = TestSnapshot(64, 48);
    // The frame is on at the start, as the test above relies on, so this click turns it off. No
    // zoom is clicked: the starting zoom has to be 2.
    form->Frame1->Click();
    form->Edit1.SetText("20");
    StartDrag({ 30, 20 });
    Frame({ 30, 20 });
    // S = 10, h = 5: lens pixel (20 + i, 10 + j) shows source (25 + i / 2, 15 + j / 2).
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i) {
            // The second diagonal is i + j = 20, not 19, so inside the square it runs from (19, 1)
            // to (1, 19). For a pixel off the cross, i = 7 and j = 4 show source (25 + 3, 15 + 2)
            // = (28, 17).
            if (i != j && i != 20 - j) { // not on the cross
                ASSERT_EQ(screen.PixelColor(20 + i, 10 + j), snapshot.PixelColor(25 + i / 2, 15 + j / 2))
                    << i << "," << j;
            }
        }
}

TEST_F(DrawLensTest, MirrorShowsEveryColumnOnceInReverse)
{
    snapshot = TestSnapshot(64, 48);
    form->N11->Click();
    form->Frame1->Click();
    for (int size : { 20, 21 }) {
        for (TMenuItem* flip : { form->FlipHorizontally1, form->FlipVertically1 }) {
            SCOPED_TRACE(size);
            SCOPED_TRACE(flip->Name);
            form->Edit1.SetText(std::to_string(size));
            flip->Click();
            StartDrag({ 30, 20 });
            Frame({ 30, 20 });
            flip->Click();
            const int left = 30 - size / 2;
            const int top = 20 - size / 2;
            const bool horizontal = flip == form->FlipHorizontally1;
            for (int j = 0; j < size; ++j)
                for (int i = 0; i < size; ++i) {
                    if (i == j || i == size - j)
                        continue; // the cross
                    const int si = horizontal ? size - 1 - i : i;
                    const int sj = horizontal ? j : size - 1 - j;
                    ASSERT_EQ(screen.PixelColor(left + i, top + j), snapshot.PixelColor(left + si, top + sj))
                        << i << "," << j;
                }
        }
    }
}

// The stages in their order, each on its own: the quarter turn, then the mirrors; whatever a
// frame does to save work must give these pixels.
TEST_F(DrawLensTest, TurnThenMirrorAsSeparateStages)
{
    snapshot = TestSnapshot(64, 48);
    for (int size : { 20, 21 })
        for (bool clockwise : { true, false })
            for (int flips = 1; flips < 4; ++flips) {
                SCOPED_TRACE(testing::Message()
                    << size << (clockwise ? " clockwise" : " counter-clockwise") << " flips " << flips);
                Start(true);
                TMenuItem* turn = clockwise ? form->RotateClockwise1 : form->RotateCounterclockwise1;
                form->N11->Click();
                form->Frame1->Click();
                form->Edit1.SetText(std::to_string(size));
                turn->Click();
                SetMark(*form->FlipHorizontally1, (flips & 1) != 0);
                SetMark(*form->FlipVertically1, (flips & 2) != 0);
                StartDrag({});
                Frame({ 30, 20 });
                const int left = 30 - size / 2;
                const int top = 20 - size / 2;
                lupix::raster::Bitmap expected(size, size, lupix::raster::PixelFormat::Bgr24);
                lupix::raster::Surface expectedSurface(expected);
                lupix::raster::BitBlt(expectedSurface, 0, 0, size, size, snapshot, left, top, lupix::raster::SRCCOPY);
                RotateBitmap(expected, expected, clockwise ? 1 : 4);
                const int flipX = FlipXOf(Settings());
                const int flipY = FlipYOf(Settings());
                lupix::raster::StretchBlt(expectedSurface, (1 - flipX) * size / 2, (1 - flipY) * size / 2, size * flipX,
                    size * flipY, expected, 0, 0, size, size, lupix::raster::SRCCOPY);
                for (int j = 0; j < size; ++j)
                    for (int i = 0; i < size; ++i) {
                        if (i == j || i == size - j)
                            continue; // the cross
                        ASSERT_EQ(screen.PixelColor(left + i, top + j), expected.PixelColor(i, j)) << i << "," << j;
                    }
            }
}

TEST_F(DrawLensTest, PermaPictureShowsOnlyTheOutlineOutsideTheShape)
{
    std::mt19937 random(77);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Start(round % 2 == 0);
        snapshot = TestSnapshot(64, 48);
        ChooseRandomOptions(*form, random);
        StartDrag({});
        Frame({ static_cast<int>(random() % 80) - 8, static_cast<int>(random() % 64) - 8 });
        const lupix::raster::Bitmap picture = renderer.PaintPermaSurface(Settings(), snapshot);
        // What the picture holds outside the lens shape: the key colour and the outline.
        const int size = Settings().LensSize;
        lupix::raster::Bitmap expected = testing_support::FilledBitmap(size, size, kPermaKeyColor);
        if (Settings().Frame) {
            lupix::raster::Surface outline(expected);
            DrawShapeOutline(outline, { 0, 0, size, size }, ShapeIndexOf(Settings()));
        }
        const lupix::raster::Region shape = LensShape(Settings(), { 0, 0, size, size });
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                if (!shape.Contains({ x, y })) {
                    ASSERT_EQ(picture.PixelColor(x, y), expected.PixelColor(x, y)) << x << "," << y;
                }
            }
    }
}

TEST_F(DrawLensTest, TinyLensesAndFarCentresDrawSafely)
{
    snapshot = TestSnapshot(16, 12);
    TMenuItem* zooms[] = { form->N0251, form->N051, form->N11, form->N151, form->N21, form->N31, form->N41, form->N81,
        form->N161, form->N321, form->N641 };
    const lupix::raster::Point centres[]
        = { { 5, 5 }, { INT32_MIN, INT32_MIN }, { INT32_MAX, INT32_MAX }, { INT32_MAX, 5 }, { -40, 3 } };
    for (TMenuItem* zoom : zooms)
        for (int size = 1; size <= 3; ++size)
            for (bool smooth : { false, true })
                for (bool spotlit : { false, true })
                    for (const lupix::raster::Point& p : centres) {
                        SCOPED_TRACE(::testing::Message()
                            << "zoom " << zoom->Caption << ", size " << size << ", smooth " << smooth << ", spotlit "
                            << spotlit << ", centre " << p.x << "," << p.y);
                        zoom->Click();
                        form->Edit1.SetText(std::to_string(size));
                        if (form->Smooth1->Checked() != smooth)
                            form->Smooth1->Click();
                        // A spotlit frame's area is the whole screen and the lens square together,
                        // far wider than an int for a lens pinned at the end of the range.
                        if (form->Spotlight1->Checked() != spotlit)
                            form->Spotlight1->Click();
                        form->Circle1->Click();
                        SetMark(*form->Grid1, true);
                        SetMark(*form->FlipHorizontally1, true);
                        StartDrag(p);
                        Frame(p);
                        Frame({ p.x / 2, p.y / 2 });
                        Frame(p);
                        Restore();
                        ASSERT_TRUE(SamePixels(screen, snapshot));
                        const lupix::raster::Bitmap perma = renderer.PaintPermaSurface(Settings(), snapshot);
                        ASSERT_EQ(perma.Width(), size);
                    }
}

TEST_F(DrawLensTest, PermaSurfaceIsKeyColourOutsideTheShape)
{
    snapshot = TestSnapshot(64, 48);
    form->Circle1->Click();
    form->Edit1.SetText("21");
    StartDrag({});
    Frame({ 30, 20 });
    const lupix::raster::Bitmap image = renderer.PaintPermaSurface(Settings(), snapshot);
    ASSERT_EQ(image.Width(), 21);
    ASSERT_EQ(image.Height(), 21);
    const lupix::raster::Region circle = lupix::raster::CreateEllipticRgn(0, 0, 21, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            if (!circle.Contains({ x, y })) {
                ASSERT_EQ(image.PixelColor(x, y), kPermaKeyColor) << x << "," << y;
            }
        }
    // The cross is drawn with the key colour: its pixels show the desktop behind the window.
    EXPECT_EQ(image.PixelColor(10, 10), kPermaKeyColor);
    EXPECT_EQ(image.PixelColor(5, 5), kPermaKeyColor);
    // The lens inside: pixel (12, 8) is no cross or frame pixel; at zoom 2 it shows source
    // (30 - 5 + 12 / 2, 20 - 5 + 8 / 2).
    EXPECT_EQ(image.PixelColor(12, 8), snapshot.PixelColor(31, 19));
}

TEST_F(DrawLensTest, GridOnAPlainLensEqualsTheGridOnTheLensImage)
{
    // A plain lens is stretched straight onto the screen and its grid inverted there; the
    // pixels must be those of the grid drawn on the lens image and copied under the clip.
    snapshot = TestSnapshot(64, 48);
    form->Frame1->Click();
    TMenuItem* zooms[] = { form->N41, form->N81, form->N161, form->N321, form->N641 };
    TMenuItem* shapes[] = { form->Square1, form->Circle1, form->Roundsquare1, form->Diamond1 };
    for (int size : { 4, 9, 20, 31 })
        for (TMenuItem* zoom : zooms)
            for (TMenuItem* shape : shapes) {
                SCOPED_TRACE(testing::Message() << size << " " << zoom->Name << " " << shape->Name);
                form->Edit1.SetText(std::to_string(size));
                zoom->Click();
                shape->Click();
                const lupix::raster::Point centre { 32, 24 };
                StartDrag(centre);
                Frame(centre);
                const lupix::raster::Bitmap plain = screen.Clone();
                form->Grid1->Click();
                StartDrag(centre);
                Frame(centre);
                form->Grid1->Click();
                // The expected lens: the plain frame's square with the grid drawn on it.
                const int left = centre.x - size / 2;
                const int top = centre.y - size / 2;
                lupix::raster::Bitmap lens(size, size, lupix::raster::PixelFormat::Bgr24);
                lupix::raster::Surface lensSurface(lens);
                lupix::raster::BitBlt(lensSurface, 0, 0, size, size, plain, left, top, lupix::raster::SRCCOPY);
                DrawGrid(lens, static_cast<int>(lupix::raster::RoundHalfEven(size + 1, ZoomNumOf(Settings()))),
                    static_cast<std::uint16_t>(size), ZoomNumOf(Settings()), ZoomDenOf(Settings()));
                for (int j = 0; j < size; ++j)
                    for (int i = 0; i < size; ++i) {
                        if (i == j || i == size - j || !renderer.Shape().Contains({ left + i, top + j }))
                            continue; // the cross is drawn after the grid
                        ASSERT_EQ(screen.PixelColor(left + i, top + j), lens.PixelColor(i, j)) << i << "," << j;
                    }
            }
}
