/*
 * Checks that a CapabilityProbe loads a graphics module, publishes its transfer through the
 * globals PlgBltAvailable and PlgBltProc, and withdraws it when destroyed. RotateBitmap shows the
 * effect: it turns a picture while the transfer is there and leaves it alone otherwise. Because
 * the globals are shared, each probe runs under a ScopedTransfer.
 */
#include "modules/CapabilityProbe.h"
#include "imaging/DrawingObjects.h"
#include "imaging/ImageOperations.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

using namespace lupix::imaging;
using namespace lupix::modules;

TEST(CapabilityProbe, FindsTheTransferInTheGraphicsModule)
{
    // Declared outside the inner block, so it outlives the probe and the globals can be checked
    // after the probe is gone.
    ScopedTransfer restore(false);
    {
        CapabilityProbe probe(LUPIX_GDI_MODULE);
        ASSERT_TRUE(probe.GdiLibrary().Loaded()) << probe.GdiLibrary().Error();
        EXPECT_TRUE(PlgBltAvailable);
        ASSERT_NE(PlgBltProc, nullptr);
        // The program has a PlgBlt of its own; a different address proves that the pointer came
        // from the loaded module.
        EXPECT_NE(PlgBltProc, static_cast<PlgBltFunction>(&lupix::raster::PlgBlt)) << "the module's own entry point";
        EXPECT_EQ(NullBrush, lupix::raster::GetStockObject(lupix::raster::NULL_BRUSH));
        EXPECT_EQ(BlackPen, lupix::raster::GetStockObject(lupix::raster::BLACK_PEN));
        // The module's transfer turns a bitmap as the program's own would.
        lupix::raster::Bitmap image = testing_support::PositionBitmap(5, 3);
        // Source and target are the same bitmap. The turn makes 5 by 3 into 3 by 5 and sends (x,
        // y) to (2 - y, x), so (0, 0) lands on (2, 0) and (4, 2) on (0, 4).
        RotateBitmap(image, image, 1);
        EXPECT_EQ(image.Width(), 3);
        EXPECT_EQ(image.PixelColor(2, 0), (lupix::raster::ColorRef { 0, 0, 7 }));
        EXPECT_EQ(image.PixelColor(0, 4), (lupix::raster::ColorRef { 4, 2, 7 }));
    }
    EXPECT_FALSE(PlgBltAvailable) << "the transfer goes with its module";
    EXPECT_EQ(PlgBltProc, nullptr);
}

TEST(CapabilityProbe, AMissingModuleOrEntryPointLeavesTheTransferAbsent)
{
    struct Case {
        const char* name;
        const char* path;
        bool loads;
    };
    // The last module loads and still yields no transfer, so Loaded() alone does not tell whether
    // one is available.
    const Case cases[] = {
        { "no such module", "/nonexistent/liblupix-gdi.so", false },
        { "not a module", LUPIX_TEST_NOT_A_MODULE, false },
        { "module without the entry point", LUPIX_TEST_MODULE_WITHOUT_ENTRY_POINT, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTransfer restore(true);
        CapabilityProbe probe(c.path);
        EXPECT_EQ(probe.GdiLibrary().Loaded(), c.loads) << probe.GdiLibrary().Error();
        EXPECT_FALSE(PlgBltAvailable);
        EXPECT_EQ(PlgBltProc, nullptr);
        if (!c.loads) {
            EXPECT_FALSE(probe.GdiLibrary().Error().empty());
        }
        // Without the transfer a turn leaves the bitmap as it was.
        lupix::raster::Bitmap image = testing_support::PositionBitmap(5, 3);
        // The turn is asked for in place, so the comparison needs a copy taken beforehand.
        const lupix::raster::Bitmap before = image.Clone();
        RotateBitmap(image, image, 1);
        EXPECT_TRUE(testing_support::SamePixels(image, before));
    }
}
