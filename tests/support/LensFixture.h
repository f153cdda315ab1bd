#pragma once

#include "imaging/DrawingObjects.h"
#include "lens/KORAzoomform.h"

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

// A fresh main window with the program's start values: zoom 2/1 and the parallelogram
// transfer present (or absent), restored afterwards.
class LensTest : public ::testing::Test {
protected:
    void SetUp() override { Start(true); }
    void TearDown() override
    {
        lupix::PlgBltProc = previousProc_;
        lupix::PlgBltAvailable = previousAvailable_;
        lupix::ZoomNum = 2;
        lupix::ZoomDen = 1;
    }
    void Start(bool withTransfer)
    {
        lupix::PlgBltProc = withTransfer ? static_cast<lupix::PlgBltFunction>(&gdi::PlgBlt) : nullptr;
        lupix::PlgBltAvailable = withTransfer;
        lupix::ZoomNum = 2;
        lupix::ZoomDen = 1;
        form = std::make_unique<lupix::TKORAzoomform>();
    }

    std::unique_ptr<lupix::TKORAzoomform> form;

private:
    lupix::PlgBltFunction previousProc_ = lupix::PlgBltProc;
    bool previousAvailable_ = lupix::PlgBltAvailable;
};

} // namespace testing_support
