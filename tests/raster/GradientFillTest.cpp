/*
 * Checks GradientFill in its two rectangle modes by drawing into small bitmaps in memory and
 * reading the pixels back. The tests are tables of cases: each case gets a fresh Bitmap with a
 * Surface over it, the viewport origin and the clip are set on that surface before the fill, and
 * then the pixels, in some tests also the damage, are compared. Fill passes vectors on with
 * matching counts, while null pointers and odd counts go to GradientFill directly. Expected
 * colours stand as plain numbers instead of being computed by a second gradient routine, so a
 * change in the rounding shows up as a failing step.
 */
#include "raster/GradientFill.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace lupix::raster;
using testing_support::FilledBitmap;

namespace {

constexpr ColorRef kBlack { 0, 0, 0 };
constexpr ColorRef kWhite { 255, 255, 255 };

// Channels are 16 bits wide and only the high byte is drawn, so full strength is 0xFFFF and 0xDDDD
// shows as 221. The sixth member stays 0 in each vertex made here.
constexpr TriVertex Vertex(std::int32_t x, std::int32_t y, std::uint16_t red, std::uint16_t green, std::uint16_t blue)
{
    return { x, y, red, green, blue, 0 };
}

constexpr TriVertex White(std::int32_t x, std::int32_t y) { return Vertex(x, y, 0xFFFF, 0xFFFF, 0xFFFF); }

// '#' where the gradient drew (white), '.' where the bitmap is still black.
std::string DrawnPicture(const Bitmap& bitmap)
{
    // Any third colour becomes '?', which no expected picture contains, so a wrong shade fails the
    // comparison instead of passing for drawn or untouched.
    return testing_support::Picture(bitmap, [](ColorRef c) { return c == kWhite ? '#' : c == kBlack ? '.' : '?'; });
}

// Bounds of the pixels that are not black.
Rect DrawnBounds(const Bitmap& bitmap)
{
    // Starts from an empty rectangle and relies on Union ignoring it. If it counted as the point
    // (0, 0), a drawing that begins at (1, 1) would get bounds beginning at 0. A bitmap left black
    // gives back the empty rectangle, which is also the damage expected when nothing is drawn.
    Rect bounds {};
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.PixelColor(x, y) != kBlack)
                bounds = Union(bounds, { x, y, x + 1, y + 1 });
    return bounds;
}

// Both counts come from the vectors, so pointer and count agree, and a call can write its mesh
// list in braces. The mesh indices are passed on unchecked.
bool Fill(Surface& surface, const std::vector<TriVertex>& vertices, const std::vector<GradientRect>& meshes,
    std::uint32_t mode)
{
    return GradientFill(surface, vertices.data(), static_cast<std::uint32_t>(vertices.size()), meshes.data(),
        static_cast<std::uint32_t>(meshes.size()), mode);
}

} // namespace

// A presentation's background: a light gradient over a window clipped to a rounded rectangle,
// with the mesh naming the lower-right vertex as its UpperLeft. The gradient still starts at
// the vertex on top (V) or on the left (H): corners are ordered by coordinates.
TEST(GradientFill, ColoursAtTheEdgesOfAClippedWindow)
{
    constexpr int kWidth = 434;
    constexpr int kHeight = 331;
    const std::vector<TriVertex> vertices = {
        Vertex(0, 0, 0xFFFF, 0xDDDD, 0xBBBB),
        Vertex(kWidth, kHeight, 0xFFFF, 0xFBFB, 0xF0F0),
    };
    const std::vector<GradientRect> meshes = { { 1, 0 } };
    // The corner ellipses are 60 wide and 60 high, so each corner takes at most 30 pixels off an
    // edge. At least 374 of the 434 pixels in the top row and 271 of the 331 in the left column
    // stay inside, well over the half that is asked for below.
    const Region clip = CreateRoundRectRgn(0, 0, kWidth, kHeight, 60, 60);
    constexpr ColorRef kFirst { 255, 221, 187 };
    // The last line is one step short of the last vertex, yet its high bytes are already the
    // vertex's own. For green over 331 rows: 56797 + 7710 * 330 / 331 = 64483, or 0xFBE3, which is
    // drawn as 251.
    constexpr ColorRef kLast { 255, 251, 240 };

    struct Case {
        const char* name;
        std::uint32_t mode;
        // Along the gradient: the first and the last line of pixels across it.
        bool horizontal;
    };
    const Case cases[] = {
        { "vertical: top row to bottom row", GRADIENT_FILL_RECT_V, false },
        { "horizontal: left column to right column", GRADIENT_FILL_RECT_H, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparisons with kBlack count on a new Bitmap being black, since black stands for a
        // pixel that the fill left alone.
        Bitmap bitmap(kWidth, kHeight);
        Surface surface(bitmap);
        SelectClipRgn(surface, &clip);
        ASSERT_TRUE(Fill(surface, vertices, meshes, c.mode));
        // For V the loop runs over the 434 columns and compares rows 0 and 330; for H it runs over
        // the 331 rows and compares columns 0 and 433.
        const int across = c.horizontal ? kHeight : kWidth;
        const int along = c.horizontal ? kWidth : kHeight;
        // Counts the edge pixels inside the clip. Without it, a clip that contained nothing would
        // let each comparison pass on black alone.
        int inside = 0;
        for (int k = 0; k < across; ++k) {
            const Point first = c.horizontal ? Point { 0, k } : Point { k, 0 };
            const Point last = c.horizontal ? Point { along - 1, k } : Point { k, along - 1 };
            SCOPED_TRACE(k);
            EXPECT_EQ(bitmap.PixelColor(first.x, first.y), clip.Contains(first) ? kFirst : kBlack);
            EXPECT_EQ(bitmap.PixelColor(last.x, last.y), clip.Contains(last) ? kLast : kBlack);
            inside += clip.Contains(first) ? 1 : 0;
        }
        EXPECT_GT(inside, across / 2) << "the clip leaves most of the edge";
        EXPECT_EQ(bitmap.PixelColor(0, 0), kBlack) << "the rounded corner is clipped away";
        // Damage is one rectangle, so it takes in the rounded corners even though nothing was
        // drawn there. It is the clip's bounds because the gradient covers the whole bitmap.
        EXPECT_EQ(surface.TakeDamage(), clip.Bounds());
    }
}

// c = c0 + (c1 - c0) * i / n on 16 bits, truncated toward zero, and the high byte drawn.
TEST(GradientFill, StepsFollowTheIntegerRule)
{
    struct Case {
        const char* name;
        std::uint16_t first, last;
        std::vector<std::uint8_t> expected; // one value per step; n is its length
    };
    // Rising, step 1 of 4: 65535 * 1 / 4 = 16383, or 0x3FFF, drawn as 63. Falling, step 1: -65535
    // * 1 / 4 is -16383 when truncated toward zero, which leaves 49152, or 0xC000, drawn as 192;
    // rounding down instead would leave 49151 and draw 191. In the long ramp, step 31 of 32 is
    // 63487, or 0xF7FF, drawn as 247.
    const Case cases[] = {
        { "rising over four steps", 0x0000, 0xFFFF, { 0, 63, 127, 191 } },
        { "falling: the quotient truncates toward the first colour", 0xFFFF, 0x0000, { 255, 192, 128, 64 } },
        { "the high byte, never rounded up", 0x01FF, 0x01FF, { 1, 1, 1 } },
        { "one step takes the first colour", 0x12FF, 0xFFFF, { 0x12 } },
        { "a long ramp never reaches the last colour", 0x0000, 0xFFFF,
            { 0, 7, 15, 23, 31, 39, 47, 55, 63, 71, 79, 87, 95, 103, 111, 119, 127, 135, 143, 151, 159, 167, 175, 183,
                191, 199, 207, 215, 223, 231, 239, 247 } },
    };
    const std::uint32_t modes[] = { GRADIENT_FILL_RECT_V, GRADIENT_FILL_RECT_H };
    for (const Case& c : cases) {
        for (const std::uint32_t mode : modes) {
            SCOPED_TRACE(std::string(c.name) + (mode == GRADIENT_FILL_RECT_V ? ", vertical" : ", horizontal"));
            // The number of expected values sets the length of the gradient, so adding a value to
            // a case changes n and with it every later step of a sloping ramp.
            const int n = static_cast<int>(c.expected.size());
            const bool horizontal = mode == GRADIENT_FILL_RECT_H;
            // The bitmap is n pixels along the gradient and one pixel across it, so pixel i shows
            // step i and nothing else.
            Bitmap bitmap(horizontal ? n : 1, horizontal ? 1 : n);
            Surface surface(bitmap);
            // The second vertex lies at (Width, Height), one past the last pixel. That makes the
            // distance exactly n; with the vertex on the last pixel the ramp would have n - 1
            // steps and leave that pixel undrawn.
            const std::vector<TriVertex> vertices = {
                Vertex(0, 0, c.first, c.first, c.first),
                Vertex(bitmap.Width(), bitmap.Height(), c.last, c.last, c.last),
            };
            ASSERT_TRUE(Fill(surface, vertices, { { 0, 1 } }, mode));
            for (int i = 0; i < n; ++i) {
                const std::uint8_t v = c.expected[static_cast<std::size_t>(i)];
                EXPECT_EQ(horizontal ? bitmap.PixelColor(i, 0) : bitmap.PixelColor(0, i), (ColorRef { v, v, v }))
                    << "step " << i;
            }
        }
    }
}

// A pixel's colour depends on its place in the whole rectangle: cutting the rectangle to the
// bitmap or the clip, or moving it with the viewport origin, never shifts the gradient.
TEST(GradientFill, CuttingNeverShiftsTheGradient)
{
    // Four steps from black to white: 0, 63, 127, 191.
    struct Case {
        const char* name;
        // The position and the clip are written for the horizontal mode; the vertical run swaps x
        // and y.
        std::int32_t left; // of a rectangle four pixels wide
        Point origin;
        std::optional<Region> clip;
        const char* expected; // the grey of each pixel of a 4 x 1 bitmap, '-' for untouched
    };
    // With left = -2, bitmap pixel 0 is step 2 of the rectangle and shows 127, pixel 1 is step 3
    // and shows 191, and the rectangle ends there. An origin of -2 with left = 0 must give the
    // same picture. A ramp started afresh at the visible edge would show 0 instead of 127.
    const Case cases[] = {
        { "whole", 0, {}, {}, "0 63 127 191" },
        { "cut by the bitmap's left edge", -2, {}, {}, "127 191 - -" },
        { "cut by the bitmap's right edge", 2, {}, {}, "- - 0 63" },
        { "moved left by the viewport origin", 0, { -2, 0 }, {}, "127 191 - -" },
        { "cut by the clip", 0, {}, CreateRectRgn(1, 0, 3, 1), "- 63 127 -" },
    };
    const std::uint32_t modes[] = { GRADIENT_FILL_RECT_V, GRADIENT_FILL_RECT_H };
    for (const Case& c : cases) {
        for (const std::uint32_t mode : modes) {
            const bool horizontal = mode == GRADIENT_FILL_RECT_H;
            SCOPED_TRACE(std::string(c.name) + (horizontal ? ", horizontal" : ", vertical"));
            // The same case turned a quarter for V: the bitmap is a column, the rectangle tall.
            Bitmap bitmap = FilledBitmap(horizontal ? 4 : 1, horizontal ? 1 : 4, { 1, 2, 3 });
            Surface surface(bitmap);
            // Swapping x and y is its own inverse, so the same function turns the origin and the
            // corners here and the pixel positions read back below.
            auto turn = [horizontal](Point p) { return horizontal ? p : Point { p.y, p.x }; };
            const Point origin = turn(c.origin);
            SetViewportOrgEx(surface, origin.x, origin.y, nullptr);
            if (c.clip) {
                // Only the bounds are turned, which is enough because the one clip in the table is
                // a plain rectangle: (1, 0, 3, 1) becomes (0, 1, 1, 3).
                const Rect r = c.clip->Bounds();
                const Region turned = horizontal ? *c.clip : CreateRectRgn(r.top, r.left, r.bottom, r.right);
                SelectClipRgn(surface, &turned);
            }
            // The corners stay in order after the turn: (left, 0) and (left + 4, 1) become (0,
            // left) and (1, left + 4), so black is still the first colour.
            const Point from = turn({ c.left, 0 });
            const Point to = turn({ c.left + 4, 1 });
            const std::vector<TriVertex> vertices
                = { Vertex(from.x, from.y, 0, 0, 0), Vertex(to.x, to.y, 0xFFFF, 0xFFFF, 0xFFFF) };
            ASSERT_TRUE(Fill(surface, vertices, { { 0, 1 } }, mode));
            std::string greys;
            for (int k = 0; k < 4; ++k) {
                const Point p = turn({ k, 0 });
                const ColorRef color = bitmap.PixelColor(p.x, p.y);
                // The fill colour 1, 2, 3 cannot come from a grey gradient, so it marks untouched
                // pixels even next to step 0, which is drawn black. Reading red alone is enough
                // because the vertices have equal channels.
                greys += (k > 0 ? " " : "")
                    + (color == ColorRef { 1, 2, 3 } ? std::string("-") : std::to_string(color.red));
            }
            EXPECT_EQ(greys, c.expected);
        }
    }
}

// Whichever corner a mesh names first and whichever diagonal the vertices lie on, the first
// colour is the one of the vertex with the smaller y (V) or the smaller x (H).
TEST(GradientFill, TheFirstColourBelongsToTheTopOrLeftVertex)
{
    constexpr ColorRef kRed { 255, 0, 0 };
    constexpr ColorRef kBlue { 0, 0, 255 };
    // Four steps from red to blue: the last pixel is three quarters of the way.
    constexpr ColorRef kNearlyBlue { 63, 0, 191 };
    // At step 3 of 4 the fading channel is 65280 - 48960 = 16320, or 0x3FC0, drawn as 63, and the
    // growing one is 48960, or 0xBF40, drawn as 191.
    constexpr ColorRef kNearlyRed { 191, 0, 63 };
    auto red = [](std::int32_t x, std::int32_t y) { return Vertex(x, y, 0xFF00, 0, 0); };
    auto blue = [](std::int32_t x, std::int32_t y) { return Vertex(x, y, 0, 0, 0xFF00); };
    struct Case {
        const char* name;
        std::vector<TriVertex> vertices;
        GradientRect mesh;
        std::uint32_t mode;
        ColorRef first, last; // at (0, 0) and at (3, 3)
    };
    // The last V case with red at the top right and the last H case use the same vertices, (4, 0)
    // and (0, 4), and the same mesh. Red has the smaller y, so V starts with red; blue has the
    // smaller x, so H starts with blue.
    const Case cases[] = {
        { "V, red on top, named in order", { red(0, 0), blue(4, 4) }, { 0, 1 }, GRADIENT_FILL_RECT_V, kRed,
            kNearlyBlue },
        { "V, red on top, named the other way", { red(0, 0), blue(4, 4) }, { 1, 0 }, GRADIENT_FILL_RECT_V, kRed,
            kNearlyBlue },
        { "V, blue on top", { red(4, 4), blue(0, 0) }, { 0, 1 }, GRADIENT_FILL_RECT_V, kBlue, kNearlyRed },
        { "V, red top right, blue bottom left", { red(4, 0), blue(0, 4) }, { 0, 1 }, GRADIENT_FILL_RECT_V, kRed,
            kNearlyBlue },
        { "H, red left, named the other way", { red(0, 0), blue(4, 4) }, { 1, 0 }, GRADIENT_FILL_RECT_H, kRed,
            kNearlyBlue },
        { "H, red top right, blue bottom left", { red(4, 0), blue(0, 4) }, { 0, 1 }, GRADIENT_FILL_RECT_H, kBlue,
            kNearlyRed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap bitmap(4, 4);
        Surface surface(bitmap);
        ASSERT_TRUE(Fill(surface, c.vertices, { c.mesh }, c.mode));
        // These two corners lie on the first and the last line of pixels in both modes, so one
        // pair of expected colours serves V and H alike.
        EXPECT_EQ(bitmap.PixelColor(0, 0), c.first);
        EXPECT_EQ(bitmap.PixelColor(3, 3), c.last);
        // Across the gradient a line of pixels has one colour.
        EXPECT_EQ(bitmap.PixelColor(3, 0), c.mode == GRADIENT_FILL_RECT_V ? c.first : c.last);
    }
}

// The rectangle is half-open, in logical coordinates, cut to the bitmap and the clip, and what
// was drawn is the surface's damage.
TEST(GradientFill, CoversTheRectangleInsideBitmapAndClip)
{
    struct Case {
        const char* name;
        // All vertices are white, so each step of the gradient is white and the picture shows
        // coverage alone, whichever mode draws it.
        std::vector<TriVertex> vertices;
        std::vector<GradientRect> meshes;
        Point origin;
        std::optional<Region> clip;
        const char* picture;
    };
    // The clip covers the whole 6 x 5 bitmap except a hole at columns 2 and 3 of rows 1 and 2, so
    // it is the hole alone that can cut a rectangle.
    const Region notch = Combine(CreateRectRgn(0, 0, 6, 5), CreateRectRgn(2, 1, 4, 3), RGN_DIFF);
    // From INT32_MIN to INT32_MAX the rectangle is 4294967295 wide, more than a signed 32-bit
    // integer holds, so sizes and shifted corners need wider arithmetic. In the last case mesh {
    // 3, 2 } joins (6, 2) and (4, 1), which fills columns 4 and 5 of row 1.
    const Case cases[] = {
        { "corners in order", { White(1, 1), White(4, 3) }, { { 0, 1 } }, {}, {},
            "......\n"
            ".###..\n"
            ".###..\n"
            "......\n"
            "......\n" },
        { "corners the other way", { White(4, 3), White(1, 1) }, { { 0, 1 } }, {}, {},
            "......\n"
            ".###..\n"
            ".###..\n"
            "......\n"
            "......\n" },
        { "the other diagonal", { White(1, 3), White(4, 1) }, { { 1, 0 } }, {}, {},
            "......\n"
            ".###..\n"
            ".###..\n"
            "......\n"
            "......\n" },
        { "no width draws nothing", { White(2, 0), White(2, 5) }, { { 0, 1 } }, {}, {},
            "......\n"
            "......\n"
            "......\n"
            "......\n"
            "......\n" },
        { "partly outside the bitmap", { White(-3, -3), White(2, 2) }, { { 0, 1 } }, {}, {},
            "##....\n"
            "##....\n"
            "......\n"
            "......\n"
            "......\n" },
        { "across the whole int range", { White(INT32_MIN, INT32_MIN), White(INT32_MAX, INT32_MAX) }, { { 0, 1 } }, {},
            {},
            "######\n"
            "######\n"
            "######\n"
            "######\n"
            "######\n" },
        { "the viewport origin moves it", { White(0, 0), White(2, 2) }, { { 0, 1 } }, { 3, 2 }, {},
            "......\n"
            "......\n"
            "...##.\n"
            "...##.\n"
            "......\n" },
        { "an origin that pushes it out of the int range", { White(INT32_MAX - 1, 0), White(INT32_MAX, 2) },
            { { 0, 1 } }, { 5, 0 }, {},
            "......\n"
            "......\n"
            "......\n"
            "......\n"
            "......\n" },
        { "the clip region cuts it", { White(1, 0), White(5, 4) }, { { 0, 1 } }, {}, notch,
            ".####.\n"
            ".#..#.\n"
            ".#..#.\n"
            ".####.\n"
            "......\n" },
        { "several meshes", { White(0, 0), White(1, 5), White(4, 1), White(6, 2) }, { { 0, 1 }, { 3, 2 } }, {}, {},
            "#.....\n"
            "#...##\n"
            "#.....\n"
            "#.....\n"
            "#.....\n" },
    };
    const std::uint32_t modes[] = { GRADIENT_FILL_RECT_V, GRADIENT_FILL_RECT_H };
    for (const Case& c : cases) {
        for (const std::uint32_t mode : modes) {
            SCOPED_TRACE(std::string(c.name) + (mode == GRADIENT_FILL_RECT_V ? ", vertical" : ", horizontal"));
            Bitmap bitmap(6, 5);
            Surface surface(bitmap);
            SetViewportOrgEx(surface, c.origin.x, c.origin.y, nullptr);
            // Cases without a region select no clip at all, which leaves the bitmap's edges as the
            // only limit.
            if (c.clip)
                SelectClipRgn(surface, &*c.clip);
            // Drawing nothing is still success: the rectangle without width and the one pushed out
            // of range must return true, unlike the bad arguments tested further down.
            ASSERT_TRUE(Fill(surface, c.vertices, c.meshes, mode));
            EXPECT_EQ(DrawnPicture(bitmap), c.picture);
            // With several meshes the damage is the rectangle around all of them: column 0
            // together with the piece at the right gives (0, 0, 6, 5). Where nothing was drawn,
            // both sides are the empty rectangle.
            EXPECT_EQ(surface.TakeDamage(), DrawnBounds(bitmap));
        }
    }
}

// Every pixel format takes the same colours; 8-bit pixels the nearest entry of their table.
TEST(GradientFill, DrawsEveryPixelFormat)
{
    // With only these two entries, grey 127 is 127 away from black and 128 from white and so turns
    // black, while 191 is 64 away from white and turns white.
    const std::vector<RgbQuad> blackAndWhite = { { 0, 0, 0, 0 }, { 255, 255, 255, 0 } };
    struct Case {
        const char* name;
        PixelFormat format;
        RowOrder order;
        const std::vector<RgbQuad>* table; // null: the bitmap's own grey ramp
        std::uint8_t expected[4]; // grey of each row
    };
    // Rows are counted from the top in either row order, so the bottom-up cases expect the same
    // greys in the same order as the top-down ones.
    const Case cases[] = {
        { "24-bit", PixelFormat::Bgr24, RowOrder::TopDown, nullptr, { 0, 63, 127, 191 } },
        { "24-bit bottom-up", PixelFormat::Bgr24, RowOrder::BottomUp, nullptr, { 0, 63, 127, 191 } },
        { "32-bit", PixelFormat::Bgrx32, RowOrder::TopDown, nullptr, { 0, 63, 127, 191 } },
        { "8-bit grey ramp", PixelFormat::Indexed8, RowOrder::BottomUp, nullptr, { 0, 63, 127, 191 } },
        { "8-bit black and white: the nearest entry", PixelFormat::Indexed8, RowOrder::TopDown, &blackAndWhite,
            { 0, 0, 0, 255 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap bitmap = FilledBitmap(5, 4, { 9, 9, 9 }, c.format, c.order);
        // The table is replaced after the fill with 9, 9, 9, so the stored indices change their
        // meaning. The gradient then covers all 5 x 4 pixels, and none of the old indices is
        // compared.
        if (c.table != nullptr)
            bitmap.MutableColorTable() = *c.table;
        // Five pixels take 15 bytes at 24 bits and 5 bytes at 8 bits. Neither is a multiple of
        // four, so rows aligned to four bytes have padding that a write past the last pixel would
        // change.
        testing_support::SetPaddingGuards(bitmap);
        Surface surface(bitmap);
        const std::vector<TriVertex> vertices = { Vertex(0, 0, 0, 0, 0), Vertex(5, 4, 0xFFFF, 0xFFFF, 0xFFFF) };
        ASSERT_TRUE(Fill(surface, vertices, { { 0, 1 } }, GRADIENT_FILL_RECT_V));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(bitmap.PixelColor(x, y), (ColorRef { c.expected[y], c.expected[y], c.expected[y] }))
                    << x << "," << y;
        EXPECT_TRUE(testing_support::PaddingGuardsIntact(bitmap));
    }
}

// A call that cannot be carried out draws nothing at all, even when its first meshes are good.
TEST(GradientFill, RefusesBadArguments)
{
    // The good mesh would paint a 3 x 3 white square, so drawing before all checks are done shows
    // up in the picture.
    const TriVertex vertices[] = { White(0, 0), White(3, 3) };
    const GradientRect good[] = { { 0, 1 } };
    // The first mesh is valid and the second names vertex 2 of two. To draw nothing here,
    // GradientFill has to check every index before it fills the first rectangle.
    const GradientRect secondOutOfRange[] = { { 0, 1 }, { 1, 2 } };
    const GradientRect firstOutOfRange[] = { { 2, 0 } };
    struct Case {
        const char* name;
        const TriVertex* vertices;
        std::uint32_t vertexCount;
        const void* meshes;
        std::uint32_t meshCount;
        std::uint32_t mode;
        bool result;
    };
    // A null pointer is accepted only along with a count of 0. The mode counts even when there is
    // nothing to draw: with no meshes, mode 3 is refused while GRADIENT_FILL_RECT_V succeeds.
    const Case cases[] = {
        { "null vertices with a count", nullptr, 2, good, 1, GRADIENT_FILL_RECT_V, false },
        { "null meshes with a count", vertices, 2, nullptr, 1, GRADIENT_FILL_RECT_V, false },
        { "an index past the vertices", vertices, 2, firstOutOfRange, 1, GRADIENT_FILL_RECT_H, false },
        { "a later mesh past the vertices", vertices, 2, secondOutOfRange, 2, GRADIENT_FILL_RECT_V, false },
        { "a mesh without vertices", vertices, 0, good, 1, GRADIENT_FILL_RECT_V, false },
        { "triangles", vertices, 2, good, 1, 2, false },
        { "an unknown mode", vertices, 2, good, 1, 0xFFFFFFFF, false },
        { "an unknown mode without meshes", vertices, 2, good, 0, 3, false },
        { "no meshes", vertices, 2, good, 0, GRADIENT_FILL_RECT_V, true },
        { "nothing at all", nullptr, 0, nullptr, 0, GRADIENT_FILL_RECT_H, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap bitmap(4, 4);
        Surface surface(bitmap);
        // Called without the Fill helper, which cannot pair a null pointer with a count above
        // zero.
        EXPECT_EQ(GradientFill(surface, c.vertices, c.vertexCount, c.meshes, c.meshCount, c.mode), c.result);
        EXPECT_EQ(DrawnPicture(bitmap), "....\n....\n....\n....\n");
        // Neither a refused call nor an empty one may report damage, or the caller would update an
        // area that did not change.
        EXPECT_EQ(surface.TakeDamage(), Rect {});
    }
}
