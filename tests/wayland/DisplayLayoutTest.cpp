#include "wayland/DisplayLayout.h"

#include <gtest/gtest.h>

namespace lupix::wayland {
namespace {

using Units = DisplayLayout::Units;

struct ScaleCase {
    const char* name;
    DisplayLayout layout;
    raster::Point onRoot;
    raster::Rect rootBox;
    double expected;
};

const ScaleCase scaleCases[] = {
    { "one monitor at 2 in pixels", { Units::DevicePixels, { { { 0, 0, 1280, 720 }, 2 } } }, { 640, 700 },
        { 0, 0, 1280, 720 }, 2 },
    { "each monitor's own scale in pixels",
        { Units::DevicePixels, { { { 0, 0, 1280, 720 }, 1 }, { { 1280, 0, 2560, 720 }, 2 } } }, { 1280, 0 },
        { 0, 0, 2560, 720 }, 2 },
    { "the first of two in pixels",
        { Units::DevicePixels, { { { 0, 0, 1280, 720 }, 1 }, { { 1280, 0, 2560, 720 }, 2 } } }, { 1279, 719 },
        { 0, 0, 2560, 720 }, 1 },
    { "off every monitor", { Units::DevicePixels, { { { 0, 0, 1280, 720 }, 2 } } }, { 1280, 0 }, { 0, 0, 1280, 720 },
        1 },
    { "Xwayland at the largest scale of a logical layout",
        { Units::SessionUnits, { { { 0, 0, 640, 360 }, 2 }, { { 640, 0, 1920, 720 }, 1 } } }, { 2000, 100 },
        { 0, 0, 3840, 1440 }, 2 },
    { "Xwayland at a fractional scale, the widths rounded", { Units::SessionUnits, { { { 0, 0, 853, 480 }, 1.5 } } },
        { 10, 10 }, { 0, 0, 1280, 720 }, 1.5 },
    { "X windows enlarged by the compositor", { Units::SessionUnits, { { { 0, 0, 853, 480 }, 1.5 } } }, { 10, 10 },
        { 0, 0, 853, 480 }, 1 },
    { "no monitor known", { Units::SessionUnits, {} }, { 10, 10 }, { 0, 0, 1280, 720 }, 1 },
};

TEST(XScreenScale, FollowsTheLayoutsUnits)
{
    for (const ScaleCase& c : scaleCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XScreenScale(c.layout, c.onRoot, c.rootBox), lens::DeviceScale::OfRatio(c.expected));
    }
}

} // namespace
} // namespace lupix::wayland
