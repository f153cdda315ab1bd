// GNOME with one monitor at scale 2, laid out as the release lays it out by default. Lupix's lens
// is an X window there, drawn in the X screen's pixels: it covers its size in the session's
// units, twice as many device pixels, and shows each device pixel of the screen zoom x zoom, so
// the screen during a drag is lupix-render's lens over it at scale 2; the release gives the
// screen back as it was.
#include "GnomeTest.h"
#include "Scaled.h"

#include <optional>

namespace e2e {
namespace {

class GnomeScale : public GnomeTest {
public:
    static void SetUpTestSuite()
    {
        GnomeSession::Options options;
        options.scales = { 2 };
        options.experimentalFeatures.reset();
        UseSharedGnomeSessionOptions(options);
    }
};

struct ScaleCase {
    const char* name;
    // Chosen in the menu before the drag; the options pile up from case to case.
    std::optional<PopupMenuItem> item;
    // Where the lens goes, on a 1920 x 1080 screen (see Scaled).
    lupix::raster::Point spot;
};

const ScaleCase scaleCases[] = {
    { "plain", std::nullopt, { 450, 300 } },
    { "over the corner", std::nullopt, { 1912, 6 } },
    { "spotlit", PopupMenuItem::Spotlight, { 1300, 700 } },
};

TEST_F(GnomeScale, LensCoversItsSizeInUnitsAndShowsEachDevicePixelZoomTimes)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    LensSettings settings;
    settings.scale = session->LensScale();
    ASSERT_EQ(LensSizeOf(settings), 400);
    for (const ScaleCase& c : scaleCases) {
        SCOPED_TRACE(c.name);
        if (c.item) {
            ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(*c.item));
            settings.lens.Spotlight = *c.item == PopupMenuItem::Spotlight;
        }
        ASSERT_NO_FATAL_FAILURE(DragExpecting(settings, Scaled(desktop->Output(), c.spot)));
    }
}

} // namespace
} // namespace e2e
