#include "support/Pictures.h"

#include <gtest/gtest.h>

using namespace lupix::raster;
using testing_support::BlackWhitePicture;
using testing_support::FilledBitmap;

namespace {

constexpr ColorRef kWhite { 255, 255, 255 };

struct Segment {
    Point from, to;
};

} // namespace

TEST(LineTo, LeavesOutTheEndPoint)
{
    struct Case {
        const char* name;
        std::vector<Segment> segments;
        const char* picture;
    };
    const Case cases[] = {
        { "horizontal", { { { 0, 1 }, { 4, 1 } } },
            ".....\n"
            "####.\n"
            ".....\n"
            ".....\n" },
        { "horizontal, right to left", { { { 4, 1 }, { 0, 1 } } },
            ".....\n"
            ".####\n"
            ".....\n"
            ".....\n" },
        { "vertical, upwards", { { { 2, 3 }, { 2, 0 } } },
            ".....\n"
            "..#..\n"
            "..#..\n"
            "..#..\n" },
        { "diagonal", { { { 0, 0 }, { 4, 4 } } },
            "#....\n"
            ".#...\n"
            "..#..\n"
            "...#.\n" },
        { "shallow: halves round up", { { { 0, 0 }, { 4, 2 } } },
            "#....\n"
            ".##..\n"
            "...#.\n"
            ".....\n" },
        { "steep, backwards", { { { 4, 3 }, { 2, 0 } } },
            ".....\n"
            "...#.\n"
            "...#.\n"
            "....#\n" },
        { "a point draws nothing", { { { 2, 2 }, { 2, 2 } } },
            ".....\n"
            ".....\n"
            ".....\n"
            ".....\n" },
        { "across the whole int range", { { { INT32_MIN, INT32_MIN }, { INT32_MAX, INT32_MAX } } },
            "#....\n"
            ".#...\n"
            "..#..\n"
            "...#.\n" },
        { "far outside", { { { INT32_MIN, 5 }, { INT32_MAX, 5 } }, { { -9, -9 }, { -9, 99999 } } },
            ".....\n"
            ".....\n"
            ".....\n"
            ".....\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap bitmap = FilledBitmap(5, 4, kWhite);
        Surface surface(bitmap);
        for (const Segment& s : c.segments) {
            MoveToEx(surface, s.from.x, s.from.y, nullptr);
            LineTo(surface, s.to.x, s.to.y);
            EXPECT_EQ(surface.CurrentPosition(), s.to);
        }
        EXPECT_EQ(BlackWhitePicture(bitmap), c.picture);
    }
}

TEST(LineTo, InvertModeRestoresAPixelCrossedTwice)
{
    Bitmap bitmap = FilledBitmap(5, 5, kWhite, PixelFormat::Bgrx32);
    Surface surface(bitmap);
    SelectObject(surface, Pen { Pen::Style::Solid, { 255, 255, 255 } }); // the colour does not matter
    EXPECT_EQ(SetROP2(surface, pmNot), pmCopy);
    MoveToEx(surface, 0, 2, nullptr);
    LineTo(surface, 5, 2);
    MoveToEx(surface, 2, 0, nullptr);
    LineTo(surface, 2, 5);
    EXPECT_EQ(BlackWhitePicture(bitmap),
        "..#..\n"
        "..#..\n"
        "##.##\n"
        "..#..\n"
        "..#..\n");
    EXPECT_EQ(bitmap.ScanLine(2)[3], 0xFF) << "the unused byte of a 32-bit pixel is not inverted";
}

TEST(LineTo, StaysInsideClipAndFollowsTheOrigin)
{
    Bitmap bitmap = FilledBitmap(5, 5, kWhite);
    Surface surface(bitmap);
    SelectObject(surface, CreateRectRgn(1, 1, 4, 4));
    SetViewportOrgEx(surface, -100, -100, nullptr);
    MoveToEx(surface, 100, 100, nullptr);
    LineTo(surface, 105, 105);
    MoveToEx(surface, 104, 100, nullptr);
    LineTo(surface, 99, 105);
    EXPECT_EQ(BlackWhitePicture(bitmap),
        ".....\n"
        ".#.#.\n"
        "..#..\n"
        ".#.#.\n"
        ".....\n");
}

TEST(Shapes, PenOutlinesTheShapeAndBrushFillsTheRest)
{
    struct Case {
        const char* name;
        std::function<void(Surface&)> draw;
        const char* picture;
    };
    const Point triangle[3] = { { 0, 0 }, { 8, 0 }, { 0, 6 } };
    const Case cases[] = {
        { "rectangle", [](Surface& s) { Rectangle(s, 1, 1, 7, 5); },
            "........\n"
            ".######.\n"
            ".#....#.\n"
            ".#....#.\n"
            ".######.\n"
            "........\n" },
        { "ellipse", [](Surface& s) { Ellipse(s, 0, 0, 8, 6); },
            "..####..\n"
            ".#....#.\n"
            "#......#\n"
            "#......#\n"
            ".#....#.\n"
            "..####..\n" },
        { "rounded rectangle", [](Surface& s) { RoundRect(s, 0, 0, 8, 6, 4, 4); },
            ".######.\n"
            "#......#\n"
            "#......#\n"
            "#......#\n"
            "#......#\n"
            ".######.\n" },
        { "polygon", [&](Surface& s) { Polygon(s, triangle, 3); },
            "#######.\n"
            "#....#..\n"
            "#..##...\n"
            "#.#.....\n"
            "##......\n"
            "#.......\n" },
        { "shape far outside", [](Surface& s) { Ellipse(s, INT32_MIN, INT32_MIN, INT32_MIN + 50, INT32_MIN + 50); },
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap bitmap = FilledBitmap(8, 6, kWhite);
        Surface surface(bitmap);
        SelectObject(surface, GetStockObject(NULL_BRUSH));
        c.draw(surface);
        EXPECT_EQ(BlackWhitePicture(bitmap), c.picture);
    }
}

TEST(Shapes, SolidBrushFillsInsideTheOutline)
{
    Bitmap bitmap = FilledBitmap(4, 4, { 9, 9, 9 });
    Surface surface(bitmap);
    EXPECT_EQ(SelectObject(surface, GetStockObject(WHITE_BRUSH)), GetStockObject(WHITE_BRUSH));
    Rectangle(surface, 0, 0, 4, 4);
    EXPECT_EQ(BlackWhitePicture(bitmap),
        "####\n"
        "#..#\n"
        "#..#\n"
        "####\n");
    {
        ScopedPen pen(surface, GetStockObject(NULL_PEN));
        ScopedBrush brush(surface, GetStockObject(BLACK_BRUSH));
        Rectangle(surface, 1, 1, 3, 3);
    }
    EXPECT_EQ(surface.CurrentPen(), GetStockObject(BLACK_PEN));
    EXPECT_EQ(surface.CurrentBrush(), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(BlackWhitePicture(bitmap),
        "####\n"
        "####\n"
        "####\n"
        "####\n");
}
