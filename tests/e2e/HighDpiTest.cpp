// At 192 dots per inch Qt works in units of two screen pixels; the lens must still use every
// screen pixel, as lupix-render does.
#include "LupixTest.h"

namespace e2e {
namespace {

class HighDpi : public LupixTest {
protected:
    void SetUp() override
    {
        LupixTest::SetUp();
        session.SetResources("Xft.dpi:\t192\n");
    }
    void TearDown() override
    {
        LupixTest::TearDown();
        session.SetResources("");
    }
};

TEST_F(HighDpi, LensMatchesTheRenderingInScreenPixels)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    gdi::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    PressOnMainWindow();
    // Odd coordinates fall between two of Qt's units.
    for (const gdi::Point spot : { gdi::Point { 701, 499 }, gdi::Point { 1915, 1075 } }) {
        input.MoveTo(spot);
        EXPECT_TRUE(LensShown(before, {}, spot));
    }
    input.Release(1);
    EXPECT_TRUE(ScreenIsBack(before, "after the release"));
}

} // namespace
} // namespace e2e
