/*
 * Checks regions, which are stored as horizontal bands with a list of spans each, by comparing
 * them with pictures, with one another and with slow reference rules. The shape tests fix which
 * pixels belong to an ellipse, a round rectangle or a polygon, and the combination tests depend on
 * equal areas having equal bands. AssortedShapes feeds the point lookup and InnerBorder tests,
 * where a plain loop over the spans or a chain of Combine calls gives the expected answer.
 */
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lupix::raster;
using testing_support::Picture;

namespace {

// Works on its own copy, since Offset changes the region in place and the callers still need the
// unmoved shape.
Region Moved(Region region, int dx, int dy)
{
    region.Offset(dx, dy);
    return region;
}

struct NamedRegion {
    const char* name;
    Region region;
};

// Shapes whose bands a walk over the region meets in every arrangement: curved edges, a
// polygon that crosses itself, a hole, pieces apart and in neighbouring rows, one band alone,
// and nothing at all.
std::vector<NamedRegion> AssortedShapes()
{
    // Joined in this order, each edge crosses two others. The middle is enclosed twice, so
    // alternate fill leaves it empty, and rows there hold two spans.
    const Point star[5] = { { 10, 0 }, { 16, 20 }, { 0, 7 }, { 20, 7 }, { 4, 20 } };
    return {
        { "ellipse", CreateEllipticRgn(0, 0, 31, 17) },
        { "round rectangle from a negative x", CreateRoundRectRgn(-3, 2, 40, 30, 20, 20) },
        { "star, alternate fill", CreatePolygonRgn(star, 5, ALTERNATE) },
        { "square with a round hole", Combine(CreateRectRgn(0, 0, 30, 30), CreateEllipticRgn(5, 5, 25, 25), RGN_DIFF) },
        { "pieces rows apart", Combine(CreateRectRgn(0, 0, 3, 1), CreateRectRgn(5, 4, 6, 9), RGN_OR) },
        { "pieces in neighbouring rows", Combine(CreateRectRgn(0, 0, 3, 1), CreateRectRgn(5, 1, 6, 9), RGN_OR) },
        { "small square", CreateRectRgn(0, 0, 2, 2) },
        { "empty", Region {} },
    };
}

} // namespace

TEST(Region, ShapesCoverThePixelsWhoseCentresLieInside)
{
    // On row 0 the centres lie at y = 0.5, where the diamond runs from x = 2.5 to 3.5. The centre
    // 2.5 on the left edge counts and 3.5 on the right edge does not, which is why the picture
    // leans to the left.
    const Point diamond[4] = { { 0, 3 }, { 3, 0 }, { 6, 3 }, { 3, 6 } };
    // At y = 0.5 the edges cross at 0, 0.75, 5.25 and 6, and alternate fill takes the first and
    // the last stretch: pixels 0 and 5.
    const Point bowTie[4] = { { 0, 0 }, { 6, 4 }, { 6, 0 }, { 0, 4 } };
    struct Case {
        const char* name;
        Region region;
        Rect area;
        const char* picture;
    };
    const Case cases[] = {
        { "rectangle excludes right and bottom", CreateRectRgn(1, 1, 4, 3), { 0, 0, 5, 4 },
            ".....\n"
            ".###.\n"
            ".###.\n"
            ".....\n" },
        { "swapped edges are put in order", CreateRectRgn(4, 3, 1, 1), { 0, 0, 5, 4 },
            ".....\n"
            ".###.\n"
            ".###.\n"
            ".....\n" },
        { "ellipse 6 x 4", CreateEllipticRgn(0, 0, 6, 4), { 0, 0, 6, 4 },
            ".####.\n"
            "######\n"
            "######\n"
            ".####.\n" },
        { "circle 8", CreateEllipticRgn(0, 0, 8, 8), { 0, 0, 8, 8 },
            "..####..\n"
            ".######.\n"
            "########\n"
            "########\n"
            "########\n"
            "########\n"
            ".######.\n"
            "..####..\n" },
        { "round rectangle with a 4 x 4 corner", CreateRoundRectRgn(0, 0, 8, 5, 4, 4), { 0, 0, 8, 5 },
            ".######.\n"
            "########\n"
            "########\n"
            "########\n"
            ".######.\n" },
        { "diamond, alternate fill", CreatePolygonRgn(diamond, 4, ALTERNATE), { 0, 0, 6, 6 },
            "..#...\n"
            ".###..\n"
            "#####.\n"
            "#####.\n"
            ".###..\n"
            "..#...\n" },
        { "self-crossing polygon", CreatePolygonRgn(bowTie, 4, ALTERNATE), { 0, 0, 6, 4 },
            "#....#\n"
            "##..##\n"
            "##..##\n"
            "#....#\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Picture(c.region, c.area), c.picture);
    }
}

TEST(Region, DifferenceLeavesTheOldAreaOutsideTheNewShape)
{
    Region oldArea = CreateRectRgn(0, 0, 8, 8);
    Region circle = CreateEllipticRgn(2, 0, 10, 8);
    Region rest;
    EXPECT_EQ(CombineRgn(rest, oldArea, circle, RGN_DIFF), COMPLEXREGION);
    EXPECT_EQ(Picture(rest, { 0, 0, 10, 8 }),
        "####......\n"
        "###.......\n"
        "##........\n"
        "##........\n"
        "##........\n"
        "##........\n"
        "###.......\n"
        "####......\n");
    // Every pixel is in exactly one of the difference and the intersection.
    Region both = Combine(oldArea, circle, RGN_AND);
    // The result must equal a region made as one rectangle, so the union has to merge the bands
    // back together and not just cover the same pixels.
    EXPECT_EQ(Combine(rest, both, RGN_OR), oldArea);
    EXPECT_TRUE(Combine(rest, both, RGN_AND).IsEmpty());
}

TEST(Region, KindsAndCanonicalForm)
{
    // A rectangle without width has height but no pixels, so it is the null region.
    EXPECT_EQ(CreateRectRgn(0, 0, 0, 5).Kind(), NULLREGION);
    EXPECT_EQ(CreateRectRgn(0, 0, 3, 5).Kind(), SIMPLEREGION);
    EXPECT_EQ(CreateEllipticRgn(0, 0, 9, 9).Kind(), COMPLEXREGION);
    // Two touching rectangles with the same runs merge into one.
    Region joined = Combine(CreateRectRgn(0, 0, 4, 2), CreateRectRgn(0, 2, 4, 5), RGN_OR);
    EXPECT_EQ(joined.Kind(), SIMPLEREGION);
    EXPECT_EQ(joined, CreateRectRgn(0, 0, 4, 5));
    // Spans that touch end to end must also become one, or the equality with the single rectangle
    // would fail.
    Region side = Combine(CreateRectRgn(0, 0, 2, 3), CreateRectRgn(2, 0, 5, 3), RGN_OR);
    EXPECT_EQ(side, CreateRectRgn(0, 0, 5, 3));
    EXPECT_EQ(Combine(side, side, RGN_XOR).Kind(), NULLREGION);
    Region gone = CreateEllipticRgn(0, 0, 30, 30);
    // DeleteObject leaves an empty region behind that can still be asked about its contents.
    EXPECT_TRUE(DeleteObject(gone));
    EXPECT_TRUE(gone.IsEmpty());
}

TEST(Region, BoundsPixelCountAndOffset)
{
    Region circle = CreateEllipticRgn(-5, -5, 5, 5);
    EXPECT_EQ(circle.Bounds(), (Rect { -5, -5, 5, 5 }));
    Region moved = circle;
    moved.Offset(100, -20);
    EXPECT_EQ(moved.Bounds(), (Rect { 95, -25, 105, -15 }));
    EXPECT_EQ(moved.PixelCount(), circle.PixelCount());
    EXPECT_TRUE(moved.Contains({ 100, -20 }));
    // The corner of the bounds lies outside the circle, so this fails if Contains looks at the
    // bounds alone.
    EXPECT_FALSE(moved.Contains({ 95, -25 }));
    // Moving toward the end of the int range pins instead of wrapping around.
    Region far = CreateRectRgn(0, 0, 10, 10);
    // The right edge would be INT32_MAX + 5 and stops at INT32_MAX, so the ten pixel wide square
    // keeps only five columns.
    far.Offset(INT32_MAX - 5, 0);
    EXPECT_EQ(far.Bounds().left, INT32_MAX - 5);
    EXPECT_EQ(far.Bounds().right, INT32_MAX);
}

TEST(Region, LargeOrDegenerateShapesStayCheap)
{
    const Point line[3] = { { 0, 0 }, { 5, 5 }, { 10, 10 } };
    const Point huge[3] = { { INT32_MIN, INT32_MIN }, { INT32_MAX, 0 }, { 0, INT32_MAX } };
    struct Case {
        const char* name;
        Region region;
    };
    // Shapes beyond the size limit come out empty instead of being cut down to it, and so do
    // shapes that enclose no area.
    const Case cases[] = {
        { "ellipse wider than the limit", CreateEllipticRgn(INT32_MIN, 0, INT32_MAX, 10) },
        { "round rectangle taller than the limit", CreateRoundRectRgn(0, INT32_MIN, 10, INT32_MAX, 5, 5) },
        { "polygon spanning the int range", CreatePolygonRgn(huge, 3, ALTERNATE) },
        { "collinear polygon", CreatePolygonRgn(line, 3, ALTERNATE) },
        { "too few points", CreatePolygonRgn(line, 2, ALTERNATE) },
        { "empty ellipse", CreateEllipticRgn(3, 3, 3, 9) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.region.IsEmpty());
    }
    // A plain rectangle may span the whole int range.
    EXPECT_EQ(CreateRectRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX).Kind(), SIMPLEREGION);
}

TEST(Region, CircleOfALargeLensIsSymmetric)
{
    Region circle = CreateEllipticRgn(0, 0, 999, 999);
    // Looks at 27 rows and 77 columns, 2079 points. Pixel x mirrors to 998 - x, and swapping x and
    // y is a valid check only because width and height are equal.
    for (int y = 0; y < 999; y += 37)
        for (int x = 0; x < 999; x += 13) {
            bool inside = circle.Contains({ x, y });
            ASSERT_EQ(inside, circle.Contains({ 998 - x, y })) << x << "," << y;
            ASSERT_EQ(inside, circle.Contains({ x, 998 - y })) << x << "," << y;
            ASSERT_EQ(inside, circle.Contains({ y, x })) << x << "," << y;
        }
    // At most one band for each row of the circle.
    EXPECT_LE(circle.Bands().size(), 999u);
}

TEST(Region, ContainsGivesTheSameAnswerFromAnyStartingBand)
{
    for (const NamedRegion& c : AssortedShapes()) {
        SCOPED_TRACE(c.name);
        const Region& shape = c.region;
        // The pixels of the area from the spans themselves.
        auto inside = [&shape](Point p) {
            for (const Region::Band& band : shape.Bands())
                for (const Span& span : shape.SpansOf(band))
                    if (p.y >= band.top && p.y < band.bottom && p.x >= span.left && p.x < span.right)
                        return true;
            return false;
        };
        // Row after row, column after column, and jumping about, each with one running band.
        std::size_t rows = 99;
        std::size_t columns = 0;
        std::size_t jumps = 12345;
        // The 1296 points cover x and y from -3 to 32, which includes rows above and below most of
        // the shapes.
        for (int i = 0; i < 36 * 36; ++i) {
            const Point byRow { i % 36 - 3, i / 36 - 3 };
            // Here y changes with each point and drops from 32 back to -3 at every new column, so
            // the running band has to move backward too.
            const Point byColumn { i / 36 - 3, i % 36 - 3 };
            // Since 17 and 29 share no factor with 36, both coordinates take all 36 values in 36
            // steps. Points 1 and 2 are (14, 26) and (31, 19), seven rows apart.
            const Point jump { (i * 17) % 36 - 3, (i * 29) % 36 - 3 };
            ASSERT_EQ(shape.Contains(byRow, rows), inside(byRow)) << byRow.x << "," << byRow.y;
            ASSERT_EQ(shape.Contains(byColumn, columns), inside(byColumn)) << byColumn.x << "," << byColumn.y;
            ASSERT_EQ(shape.Contains(jump, jumps), inside(jump)) << jump.x << "," << jump.y;
            ASSERT_EQ(shape.Contains(jump), inside(jump)) << jump.x << "," << jump.y;
        }
    }
}

TEST(Region, InnerBorderKeepsThePixelsWithANeighbourOutside)
{
    for (const NamedRegion& c : AssortedShapes()) {
        SCOPED_TRACE(c.name);
        const Region& shape = c.region;
        // A pixel is in the copy moved by (1, 0) when its left neighbour is in the shape. After
        // the four intersections only pixels with all four side neighbours remain; diagonal
        // neighbours do not count.
        Region interior = Combine(shape, Moved(shape, 1, 0), RGN_AND);
        interior = Combine(interior, Moved(shape, -1, 0), RGN_AND);
        interior = Combine(interior, Moved(shape, 0, 1), RGN_AND);
        interior = Combine(interior, Moved(shape, 0, -1), RGN_AND);
        EXPECT_EQ(InnerBorder(shape), Combine(shape, interior, RGN_DIFF))
            << Picture(InnerBorder(shape), { -3, 0, 40, 30 });
    }
    EXPECT_EQ(Picture(InnerBorder(CreateRectRgn(0, 0, 4, 4)), { 0, 0, 4, 4 }),
        "####\n"
        "#..#\n"
        "#..#\n"
        "####\n");
}

TEST(Region, EllipseRowsMatchTheCentreRuleAtEverySize)
{
    // Pixel x of row y is inside when its centre is inside or on the ellipse:
    // (2x + 1 - w)^2 h^2 + (2y + 1 - h)^2 w^2 <= w^2 h^2.
    __extension__ typedef __int128 Wide;
    // Twice the distance from the centre keeps the rule in whole numbers for odd and even sizes:
    // with w = 7, pixel 3 gives dx = 0 and pixel 0 gives -6. For 40001 x 39999 the right side is
    // about 2.6e18, far beyond 32 bits.
    auto inside = [](Wide w, Wide h, Wide x, Wide y) {
        const Wide dx = 2 * x + 1 - w;
        const Wide dy = 2 * y + 1 - h;
        return dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
    };
    for (auto [w, h] : { std::pair { 999, 999 }, { 7, 1000 }, { 40001, 39999 }, { 65536, 3 }, { 32768, 32769 } }) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        const Region ellipse = CreateEllipticRgn(0, 0, w, h);
        // Samples at most 97 or so rows of a tall ellipse, every 413th at height 39999, and each
        // row at height 3.
        for (int y = 0; y < h; y += 1 + h / 97) {
            const std::size_t band = ellipse.FirstBandBelow(y);
            // Stops here on failure, because the next line uses band as an index.
            ASSERT_LT(band, ellipse.Bands().size());
            const auto spans = ellipse.SpansOf(ellipse.Bands()[band]);
            ASSERT_EQ(spans.size(), 1u);
            EXPECT_TRUE(inside(w, h, spans[0].left, y));
            // With the pixel before the span outside and its first pixel inside, the left edge is
            // exact. The symmetry check then fixes the right edge too.
            EXPECT_FALSE(spans[0].left > 0 && inside(w, h, spans[0].left - 1, y));
            EXPECT_EQ(spans[0].left, w - spans[0].right) << "symmetric";
        }
    }
}
