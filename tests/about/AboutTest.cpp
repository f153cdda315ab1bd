/*
 * Tests the painted about background and the rolling credits. The first test paints the picture
 * with and without a gradient module and compares single pixels. The second walks the global
 * CreditsOffset through a whole cycle and checks how a frame is split where the list's end meets
 * its start.
 */
#include "about/AboutBackground.h"
#include "about/Credits.h"
#include "modules/GradientFillLoader.h"

#include <gtest/gtest.h>

using namespace lupix::about;
using namespace lupix::modules;

namespace {

lupix::raster::ColorRef At(const lupix::raster::Bitmap& picture, int x, int y) { return picture.PixelColor(x, y); }

} // namespace

TEST(AboutBackground, GradientPanelWithShadowRimInANavyFrame)
{
    struct Case {
        const char* name;
        const char* module;
        lupix::raster::ColorRef top, bottom;
    };
    const Case cases[] = {
        { "gradient module", LUPIX_GRADIENT_MODULE, { 255, 221, 187 }, { 255, 251, 240 } },
        { "no module: white panel", "/nonexistent/liblupix-gradient.so", { 255, 255, 255 }, { 255, 255, 255 } },
    };
    constexpr lupix::raster::ColorRef navy = kAboutKeyColor;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the painting and destroyed at the end of each pass, so every case paints
        // with its own module path.
        ScopedGradientFill gradient(c.module);
        lupix::raster::Bitmap picture;
        PaintAboutBackground(picture);
        ASSERT_EQ(picture.Width(), kAboutWidth);
        ASSERT_EQ(picture.Height(), kAboutHeight);
        const int middle = kAboutWidth / 2;
        EXPECT_EQ(At(picture, middle, 0), c.top);
        // The last row belongs to the shadow, so the panel's bottom colour is taken two rows above
        // it.
        EXPECT_EQ(At(picture, middle, kAboutHeight - 3), c.bottom);
        // The shadow's black outline shows one pixel below and right of the panel.
        EXPECT_EQ(At(picture, middle, kAboutHeight - 1), (lupix::raster::ColorRef { 0, 0, 0 }));
        EXPECT_EQ(At(picture, kAboutWidth - 1, kAboutHeight / 2), (lupix::raster::ColorRef { 0, 0, 0 }));
        // Corners are outside the rounded panel: navy, the see-through colour.
        for (auto [x, y] : { std::pair { 0, 0 }, { kAboutWidth - 1, 0 }, { 0, kAboutHeight - 1 },
                 { kAboutWidth - 1, kAboutHeight - 1 } })
            EXPECT_EQ(At(picture, x, y), navy) << x << "," << y;
    }
}

TEST(Credits, OffsetRunsDownAndWrapsWithoutAGap)
{
    EXPECT_EQ(kCreditsRoles.size(), 143u);
    EXPECT_EQ(kCreditsRoles.front(), "Requirement Engineering");
    EXPECT_EQ(kCreditsRoles.back(), "Newsletter");
    // 143 roles in 4290 comes to 30 for each.
    EXPECT_EQ(kCreditsHeight, 4290);

    // The offset is global, so the test sets its own start and puts it back to 0 at the end.
    CreditsOffset = 0;
    EXPECT_EQ(StepCredits(), 4290) << "from 0 the roll starts again";
    EXPECT_EQ(StepCredits(), 4289);
    // Two steps are already done and the offset is 4289. Another 4289 steps reach 0, which makes
    // 4291: one for each value from 4290 down to 0.
    int steps = 2;
    while (CreditsOffset != 0) {
        StepCredits();
        ++steps;
    }
    EXPECT_EQ(steps, 4291) << "a full cycle";
    EXPECT_EQ(StepCredits(), 4290);

    // At 4290 the box shows the start of the list; with an offset below the box's height
    // the end of the list runs straight into its beginning.
    const CreditsFrame top = CreditsFrameAt(4290);
    EXPECT_EQ(top.end.sourceTop, 0);
    EXPECT_EQ(top.end.destinationTop, 0);
    const CreditsFrame seam = CreditsFrameAt(50);
    // 4290 - 50 = 4240: the last 50 rows of the list fill the top of the box, and its beginning
    // follows at 50.
    EXPECT_EQ(seam.end.sourceTop, 4240);
    EXPECT_EQ(seam.start.sourceTop, 0);
    EXPECT_EQ(seam.start.destinationTop, 50);
    CreditsOffset = 0;
}
