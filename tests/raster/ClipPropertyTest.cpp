#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <random>

using namespace lupix::raster;

namespace {

// Coordinates a caller might pass: small ones near the bitmap, and extremes.
int RandomCoordinate(std::mt19937& random)
{
    static const int extremes[] = { INT32_MIN, INT32_MIN + 1, -65536, -1, 0, 1, 65535, INT32_MAX - 1, INT32_MAX };
    switch (random() % 4) {
    case 0:
        return extremes[random() % std::size(extremes)];
    case 1:
        return static_cast<int>(random());
    default:
        return static_cast<int>(random() % 60) - 20;
    }
}

} // namespace

// Whatever the coordinates, drawing changes no pixel outside the clip region and no padding
// byte, and reads nothing outside its bitmaps (the sanitizers watch that).
TEST(Clipping, NoOperationDrawsOutsideTheClip)
{
    std::mt19937 random(20261215);
    const PixelFormat formats[] = { PixelFormat::Bgr24, PixelFormat::Indexed8, PixelFormat::Bgrx32 };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const PixelFormat format = formats[random() % 3];
        const RowOrder order = random() % 2 ? RowOrder::TopDown : RowOrder::BottomUp;
        Bitmap target = testing_support::PositionBitmap(1 + random() % 23, 1 + random() % 17, format, order, 9);
        testing_support::SetPaddingGuards(target);
        const Bitmap before = target.Clone();
        Bitmap source = testing_support::PositionBitmap(
            1 + random() % 19, 1 + random() % 13, formats[random() % 3], RowOrder::BottomUp);
        Surface surface(target);
        const Region clip = Combine(CreateEllipticRgn(-3, -2, 19, 15), CreateRectRgn(5, 4, 9, 30), RGN_DIFF);
        SelectObject(surface, clip);
        SetViewportOrgEx(surface, RandomCoordinate(random) % 7, RandomCoordinate(random) % 7, nullptr);
        const bool ontoItself = random() % 4 == 0;
        const Bitmap& from = ontoItself ? target : source;
        int c[8];
        for (int& v : c)
            v = RandomCoordinate(random);
        const RasterOperation rop = random() % 2 ? SRCCOPY : NOTSRCCOPY;
        switch (random() % 6) {
        case 0:
            BitBlt(surface, c[0], c[1], c[2], c[3], from, c[4], c[5], rop);
            break;
        case 1:
            StretchBlt(surface, c[0], c[1], c[2], c[3], from, c[4], c[5], c[6], c[7], rop);
            break;
        case 2: {
            const Point points[3] = { { c[0], c[1] }, { c[2], c[3] }, { c[4], c[5] } };
            PlgBlt(surface, points, from, c[6] % 5, c[7] % 5, 1 + random() % 30, 1 + random() % 30, nullptr, 0, 0);
            break;
        }
        case 3:
            SetROP2(surface, random() % 2 ? pmNot : pmCopy);
            MoveToEx(surface, c[0], c[1], nullptr);
            LineTo(surface, c[2], c[3]);
            break;
        case 4: {
            const Point points[4]
                = { { c[0] % 40, c[1] % 40 }, { c[2] % 40, c[3] }, { c[4], c[5] % 40 }, { c[6], c[7] } };
            Polygon(surface, points, 4);
            break;
        }
        default:
            Ellipse(surface, c[0] % 50, c[1] % 50, c[2] % 50, c[3] % 50);
            RoundRect(surface, c[4], c[5], c[6], c[7], c[0] % 30, c[1] % 30);
            break;
        }
        ASSERT_TRUE(testing_support::PaddingGuardsIntact(target));
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x) {
                if (!clip.Contains({ x, y })) {
                    ASSERT_EQ(target.PixelColor(x, y), before.PixelColor(x, y)) << x << "," << y;
                }
            }
    }
}
