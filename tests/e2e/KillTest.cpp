// A killed Lupix cannot clean up: the desktop itself must not keep any of its drawing.
#include "LupixTest.h"
#include "ScreenCompare.h"
#include "Wait.h"

#include <iostream>

namespace e2e {
namespace {

using KilledMidDrag = LupixTest;

TEST_F(KilledMidDrag, ScreenAndPointerComeBack)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    ASSERT_TRUE(DragDefaultLensTo(before, { 700, 500 }));
    ASSERT_TRUE(WaitUntil([&] { return PointerHidden(); })) << "the pointer should be hidden during a drag";

    lupix->KillHard();
    const std::string output = lupix->Output();
    lupix.reset();

    // The main window goes with the program, so the desktop is bare.
    EXPECT_TRUE(WholeScreenShows(display, session.RootPicture(), "the desktop after kill -9 during a drag"));
    EXPECT_TRUE(WaitUntil([&] { return !PointerHidden(); })) << "the pointer should show again after kill -9";
    input.Release(1);
    if (HasFailure())
        std::cout << "--- Lupix's output ---\n" << output << "--- end of Lupix's output ---\n";
}

} // namespace
} // namespace e2e
