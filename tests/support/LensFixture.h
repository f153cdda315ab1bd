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
        form.reset();
        transfer.reset();
        lupix::ZoomNum = 2;
        lupix::ZoomDen = 1;
    }
    void Start(bool withTransfer)
    {
        form.reset();
        transfer.reset();
        transfer = std::make_unique<lupix::ScopedTransfer>(withTransfer);
        lupix::ZoomNum = 2;
        lupix::ZoomDen = 1;
        form = std::make_unique<lupix::TKORAzoomform>();
    }

    std::unique_ptr<lupix::ScopedTransfer> transfer;
    std::unique_ptr<lupix::TKORAzoomform> form;
};

} // namespace testing_support
