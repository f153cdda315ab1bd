#include "TransferPictures.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

using namespace lupix::raster;
using testing_support::FilledBitmap;
using testing_support::kWhite;
using testing_support::Origins;
using testing_support::PositionBitmap;

// The three transfers that take a surface as source follow one rule: its origin moves the
// source position, and a position moved out of the int range cannot be addressed, so the
// transfer draws nothing and fails, whatever the raster operation.
TEST(SourceSurfaceTransfer, FailsWhenTheOriginMovesTheSourceOutOfTheIntRange)
{
    Bitmap source = PositionBitmap(3, 2, PixelFormat::Bgr24);
    Surface sourceSurface(source);
    using Call = bool (*)(Surface&, const Surface&, int sourceX, RasterOperation);
    const std::pair<const char*, Call> calls[] = {
        { "BitBlt",
            [](Surface& d, const Surface& s, int sx, RasterOperation rop) {
                return BitBlt(d, 0, 0, 3, 2, s, sx, 0, rop);
            } },
        { "StretchBlt",
            [](Surface& d, const Surface& s, int sx, RasterOperation rop) {
                return StretchBlt(d, 0, 0, 3, 2, s, sx, 0, 3, 2, rop);
            } },
        { "PlgBlt",
            [](Surface& d, const Surface& s, int sx, RasterOperation) {
                const Point plain[3] = { { 0, 0 }, { 3, 0 }, { 0, 2 } };
                return PlgBlt(d, plain, s, sx, 0, 3, 2, nullptr, 0, 0);
            } },
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        Bitmap target = FilledBitmap(4, 2, kWhite);
        Surface surface(target);
        // In range: the origin moves the source position, here back onto the bitmap's corner.
        SetViewportOrgEx(sourceSurface, -5, 0, nullptr);
        EXPECT_TRUE(call(surface, sourceSurface, 5, SRCCOPY));
        EXPECT_EQ(Origins(target),
            "00 10 20 ..\n"
            "01 11 21 ..\n");
        surface.TakeDamage();

        // Out of range either way: nothing is drawn, and the call says it failed.
        const Bitmap before = target.Clone();
        for (const auto& [origin, sourceX] : { std::pair { 1, INT32_MAX }, { -1, INT32_MIN }, { INT32_MAX, 1 } }) {
            SetViewportOrgEx(sourceSurface, origin, 0, nullptr);
            EXPECT_FALSE(call(surface, sourceSurface, sourceX, SRCCOPY)) << origin << " " << sourceX;
            EXPECT_FALSE(call(surface, sourceSurface, sourceX, NOTSRCCOPY)) << origin << " " << sourceX;
            EXPECT_TRUE(testing_support::SamePixels(target, before));
            EXPECT_TRUE(surface.TakeDamage().IsEmpty());
        }
    }
    // Without the origin the same positions are plain positions outside the bitmap: nothing to
    // draw, and no failure.
    SetViewportOrgEx(sourceSurface, 0, 0, nullptr);
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        Bitmap target = FilledBitmap(4, 2, kWhite);
        Surface surface(target);
        EXPECT_TRUE(call(surface, sourceSurface, INT32_MAX, SRCCOPY));
        EXPECT_EQ(Origins(target),
            ".. .. .. ..\n"
            ".. .. .. ..\n");
    }
}
