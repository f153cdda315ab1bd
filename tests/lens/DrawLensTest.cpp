#include "imaging/ImageOperations.h"
#include "support/LensFixture.h"
#include "support/Pictures.h"
#include "support/Snapshot.h"

#include <random>
#include <vector>

using namespace lupix;
using testing_support::SamePixels;
using testing_support::TestSnapshot;

namespace {

class DrawLensTest : public testing_support::LensTest {
protected:
    // Starts a drag as the desktop program does: the screen shows the snapshot, the first
    // frame's previous square is its own.
    void StartDrag(gdi::Point centre)
    {
        screen = form->FrozenScreen.Clone();
        surface = std::make_unique<gdi::Surface>(screen);
        form->LastPoint = centre;
        form->LastSize = 0;
    }
    void Frame(gdi::Point centre)
    {
        form->DrawLens(centre, *surface, false);
        form->LastPoint = centre;
        form->LastSize = form->LensSize;
    }
    // Copies the last square back from the snapshot under the clip the last frame left.
    void Restore()
    {
        const int size = form->LastSize;
        const gdi::Point p = form->LastPoint;
        gdi::BitBlt(*surface, p.x - size / 2, p.y - size / 2, size, size, form->FrozenScreen, p.x - size / 2,
            p.y - size / 2, gdi::SRCCOPY);
    }
    // Every pixel that differs from the snapshot lies inside the surface's clip.
    ::testing::AssertionResult ChangesLieInsideTheClip() const
    {
        const gdi::Bitmap& snapshot = form->FrozenScreen;
        const auto& clip = surface->Clip();
        for (int y = 0; y < screen.Height(); ++y)
            for (int x = 0; x < screen.Width(); ++x)
                if (!(screen.PixelColor(x, y) == snapshot.PixelColor(x, y)) && !(clip && clip->Contains({ x, y })))
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " changed outside the lens";
        return ::testing::AssertionSuccess();
    }

    gdi::Bitmap screen;
    std::unique_ptr<gdi::Surface> surface;
};

// Options a user can set, chosen at random through the menu.
void ChooseRandomOptions(TKORAzoomform& form, std::mt19937& random)
{
    MenuItem* zooms[] = { form.N0251, form.N051, form.N11, form.N151, form.N21, form.N31, form.N41, form.N81, form.N161,
        form.N321, form.N641 };
    zooms[random() % std::size(zooms)]->Click();
    MenuItem* shapes[] = { form.Square1, form.Circle1, form.Roundsquare1, form.Diamond1 };
    shapes[random() % 4]->Click();
    for (MenuItem* toggle : { form.Smooth1, form.Frame1, form.Grid1, form.InvertColors1, form.Grayscale1,
             form.FlipHorizontally1, form.FlipVertically1 })
        if (random() % 3 == 0)
            toggle->Click();
    MenuItem* rotations[] = { form.RotateClockwise1, form.RotateCounterclockwise1, form.DontRotate };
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
        form->FrozenScreen = TestSnapshot(64, 48);
        ChooseRandomOptions(*form, random);
        gdi::Point p { static_cast<int>(random() % 80) - 8, static_cast<int>(random() % 64) - 8 };
        StartDrag(p);
        for (int frame = 0; frame < 12; ++frame) {
            SCOPED_TRACE(frame);
            Frame(p);
            ASSERT_TRUE(surface->Clip().has_value());
            ASSERT_TRUE(ChangesLieInsideTheClip());
            p.x += static_cast<int>(random() % 21) - 10;
            p.y += static_cast<int>(random() % 21) - 10;
            if (random() % 4 == 0)
                ChooseRandomOptions(*form, random); // what a timer repaint with new settings does
        }
        Restore();
        ASSERT_TRUE(SamePixels(screen, form->FrozenScreen));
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
    form->FrozenScreen = TestSnapshot(64, 48);
    StartDrag({ 30, 20 });
    for (int frame = 0; frame < 150; ++frame) {
        SCOPED_TRACE(frame);
        if (frame % 3 == 0) {
            optionSeeds.push_back(static_cast<std::uint32_t>(random()));
            chooseOptions(*form, optionSeeds.back());
        }
        const gdi::Point p { static_cast<int>(random() % 96) - 16, static_cast<int>(random() % 80) - 16 };
        Frame(p);

        TKORAzoomform fresh;
        for (std::uint32_t seed : optionSeeds)
            chooseOptions(fresh, seed);
        fresh.FrozenScreen = form->FrozenScreen.Clone();
        gdi::Bitmap freshScreen = form->FrozenScreen.Clone();
        gdi::Surface freshSurface(freshScreen);
        fresh.LastPoint = p;
        fresh.LastSize = 0;
        fresh.DrawLens(p, freshSurface, false);
        ASSERT_TRUE(SamePixels(screen, freshScreen));
    }
}

TEST_F(DrawLensTest, AfterAFrameTheClipIsTheNewShape)
{
    form->FrozenScreen = TestSnapshot(64, 48);
    form->Circle1->Click();
    form->Edit1.SetText("21");
    StartDrag({ 30, 20 });
    Frame({ 30, 20 });
    Frame({ 33, 24 });
    EXPECT_EQ(*surface->Clip(), gdi::CreateEllipticRgn(33 - 10, 24 - 10, 33 + 11, 24 + 11));
}

TEST_F(DrawLensTest, ZoomOneShowsTheSnapshotInPlaceUnderCrossAndFrame)
{
    form->FrozenScreen = TestSnapshot(64, 48);
    form->N11->Click();
    form->Edit1.SetText("20");
    StartDrag({ 30, 20 });
    Frame({ 30, 20 });
    const gdi::ColorRef black { 0, 0, 0 };
    // Square 20 at (20, 10): the cross runs corner to corner, the frame is the rectangle
    // (20, 10, 39, 29).
    EXPECT_EQ(screen.PixelColor(20, 10), black);
    EXPECT_EQ(screen.PixelColor(25, 15), black) << "on the cross";
    EXPECT_EQ(screen.PixelColor(38, 11), black) << "on the frame's right edge";
    EXPECT_EQ(screen.PixelColor(39, 15), form->FrozenScreen.PixelColor(39, 15)) << "right of the frame";
    EXPECT_EQ(screen.PixelColor(26, 14), form->FrozenScreen.PixelColor(26, 14));
    EXPECT_EQ(screen.PixelColor(33, 22), form->FrozenScreen.PixelColor(33, 22));
}

TEST_F(DrawLensTest, ZoomTwoRepeatsEachSourcePixelTwice)
{
    form->FrozenScreen = TestSnapshot(64, 48);
    form->Frame1->Click();
    form->Edit1.SetText("20");
    StartDrag({ 30, 20 });
    Frame({ 30, 20 });
    // S = 10, h = 5: lens pixel (20 + i, 10 + j) shows source (25 + i / 2, 15 + j / 2).
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i) {
            if (i != j && i != 20 - j) { // not on the cross
                ASSERT_EQ(screen.PixelColor(20 + i, 10 + j), form->FrozenScreen.PixelColor(25 + i / 2, 15 + j / 2))
                    << i << "," << j;
            }
        }
}

TEST_F(DrawLensTest, MirrorShowsEveryColumnOnceInReverse)
{
    form->FrozenScreen = TestSnapshot(64, 48);
    form->N11->Click();
    form->Frame1->Click();
    for (int size : { 20, 21 }) {
        for (MenuItem* flip : { form->FlipHorizontally1, form->FlipVertically1 }) {
            SCOPED_TRACE(size);
            SCOPED_TRACE(flip->Name());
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
                    ASSERT_EQ(screen.PixelColor(left + i, top + j), form->FrozenScreen.PixelColor(left + si, top + sj))
                        << i << "," << j;
                }
        }
    }
}

TEST_F(DrawLensTest, PermaModeChangesNothingOutsideTheCallersClip)
{
    std::mt19937 random(77);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Start(round % 2 == 0);
        form->FrozenScreen = TestSnapshot(64, 48);
        ChooseRandomOptions(*form, random);
        gdi::Bitmap target = testing_support::FilledBitmap(40, 30, { 1, 2, 3 });
        const gdi::Bitmap before = target.Clone();
        gdi::Surface surface(target);
        const gdi::Region clip = gdi::CreateEllipticRgn(3, 2, 31, 27);
        gdi::SelectObject(surface, clip);
        gdi::SetViewportOrgEx(surface, -static_cast<int>(random() % 40), -static_cast<int>(random() % 30), nullptr);
        form->LastPoint = { static_cast<int>(random() % 64), static_cast<int>(random() % 48) };
        form->DrawLens({ static_cast<int>(random() % 64), static_cast<int>(random() % 48) }, surface, true);
        EXPECT_EQ(*surface.Clip(), clip) << "perma mode selects no region";
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                if (!clip.Contains({ x, y })) {
                    ASSERT_EQ(target.PixelColor(x, y), before.PixelColor(x, y)) << x << "," << y;
                }
            }
    }
}

TEST_F(DrawLensTest, TinyLensesAndFarCentresDrawSafely)
{
    form->FrozenScreen = TestSnapshot(16, 12);
    MenuItem* zooms[] = { form->N0251, form->N051, form->N11, form->N151, form->N21, form->N31, form->N41, form->N81,
        form->N161, form->N321, form->N641 };
    const gdi::Point centres[]
        = { { 5, 5 }, { INT32_MIN, INT32_MIN }, { INT32_MAX, INT32_MAX }, { INT32_MAX, 5 }, { -40, 3 } };
    for (MenuItem* zoom : zooms)
        for (int size = 1; size <= 3; ++size)
            for (bool smooth : { false, true })
                for (const gdi::Point& p : centres) {
                    zoom->Click();
                    form->Edit1.SetText(std::to_string(size));
                    if (form->Smooth1->Checked() != smooth)
                        form->Smooth1->Click();
                    form->Circle1->Click();
                    form->Grid1->SetChecked(true);
                    form->FlipHorizontally1->SetChecked(true);
                    StartDrag(p);
                    Frame(p);
                    Frame({ p.x / 2, p.y / 2 });
                    Restore();
                    ASSERT_TRUE(SamePixels(screen, form->FrozenScreen));
                    gdi::Bitmap perma;
                    form->PaintPermaSurface(perma);
                    ASSERT_EQ(perma.Width(), size);
                }
}

TEST_F(DrawLensTest, PermaSurfaceIsKeyColourOutsideTheShape)
{
    form->FrozenScreen = TestSnapshot(64, 48);
    form->Circle1->Click();
    form->Edit1.SetText("21");
    form->LastPoint = { 30, 20 };
    gdi::Bitmap image;
    form->PaintPermaSurface(image);
    ASSERT_EQ(image.Width(), 21);
    ASSERT_EQ(image.Height(), 21);
    const gdi::Region circle = gdi::CreateEllipticRgn(0, 0, 21, 21);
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
    EXPECT_EQ(image.PixelColor(12, 8), form->FrozenScreen.PixelColor(31, 19));
}

TEST_F(DrawLensTest, GridOnAPlainLensEqualsTheGridOnTheLensImage)
{
    // A plain lens is stretched straight onto the screen and its grid inverted there; the
    // pixels must be those of the grid drawn on the lens image and copied under the clip.
    form->FrozenScreen = TestSnapshot(64, 48);
    form->Frame1->Click();
    MenuItem* zooms[] = { form->N41, form->N81, form->N161, form->N321, form->N641 };
    MenuItem* shapes[] = { form->Square1, form->Circle1, form->Roundsquare1, form->Diamond1 };
    for (int size : { 4, 9, 20, 31 })
        for (MenuItem* zoom : zooms)
            for (MenuItem* shape : shapes) {
                SCOPED_TRACE(testing::Message() << size << " " << zoom->Name() << " " << shape->Name());
                form->Edit1.SetText(std::to_string(size));
                zoom->Click();
                shape->Click();
                const gdi::Point centre { 32, 24 };
                StartDrag(centre);
                Frame(centre);
                const gdi::Bitmap plain = screen.Clone();
                form->Grid1->SetChecked(true);
                StartDrag(centre);
                Frame(centre);
                form->Grid1->SetChecked(false);
                // The expected lens: the plain frame's square with the grid drawn on it.
                const int left = centre.x - size / 2;
                const int top = centre.y - size / 2;
                gdi::Bitmap lens(size, size, gdi::PixelFormat::Bgr24);
                gdi::Surface lensSurface(lens);
                gdi::BitBlt(lensSurface, 0, 0, size, size, plain, left, top, gdi::SRCCOPY);
                DrawGrid(lens, static_cast<int>(gdi::RoundHalfEven(size + 1, ZoomNum)),
                    static_cast<std::uint16_t>(size), ZoomNum, ZoomDen);
                for (int j = 0; j < size; ++j)
                    for (int i = 0; i < size; ++i) {
                        if (i == j || i == size - j || !surface->Clip()->Contains({ left + i, top + j }))
                            continue; // the cross is drawn after the grid
                        ASSERT_EQ(screen.PixelColor(left + i, top + j), lens.PixelColor(i, j)) << i << "," << j;
                    }
            }
}
