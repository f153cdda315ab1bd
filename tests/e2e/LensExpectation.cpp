#include "LensExpectation.h"

#include "ScreenCompare.h"
#include "lens/DeviceScale.h"
#include "lens/KORAzoomform.h"

#include <cmath>
#include <stdexcept>

namespace e2e {

namespace {

constexpr int kMargin = 12;

} // namespace

lupix::raster::Bitmap ExpectedLensScreen(
    const lupix::raster::Bitmap& before, LensSettings settings, lupix::raster::Point centre)
{
    settings.path = { centre };
    settings.mode = lupix::render::Mode::Screen;
    settings.restore = false;
    lupix::raster::Bitmap screen;
    std::string error;
    if (!lupix::render::Render(settings, before, screen, error))
        throw std::runtime_error("lupix-render cannot draw the expected lens: " + error);
    return screen;
}

lupix::raster::Point DevicePointOn(const ScaledMonitor& monitor, lupix::raster::Point units)
{
    const double ratio = monitor.scale.Ratio();
    return { monitor.device.left + static_cast<int>(std::ceil((units.x - monitor.units.left) * ratio)),
        monitor.device.top + static_cast<int>(std::ceil((units.y - monitor.units.top) * ratio)) };
}

lupix::raster::Bitmap ExpectedDeviceLensScreen(const lupix::raster::Bitmap& before, const LensSettings& settings,
    const std::vector<ScaledMonitor>& monitors, lupix::raster::Point centre)
{
    lupix::raster::Bitmap screen = before.Clone();
    for (const ScaledMonitor& monitor : monitors) {
        LensSettings onMonitor = settings;
        onMonitor.scale = monitor.scale;
        const lupix::raster::Point at = DevicePointOn(monitor, centre);
        const lupix::raster::Bitmap drawn = ExpectedLensScreen(
            PartOf(before, monitor.device), onMonitor, { at.x - monitor.device.left, at.y - monitor.device.top });
        screen = WithPatch(screen, drawn, { monitor.device.left, monitor.device.top });
    }
    return screen;
}

lupix::raster::Bitmap ExpectedPermaScreen(
    const lupix::raster::Bitmap& before, LensSettings settings, lupix::raster::Point centre)
{
    settings.path = { centre };
    settings.mode = lupix::render::Mode::Perma;
    lupix::raster::Bitmap picture;
    std::string error;
    if (!lupix::render::Render(settings, before, picture, error))
        throw std::runtime_error("lupix-render cannot draw the expected perma window: " + error);
    lupix::raster::Bitmap screen = before.Clone();
    const int size = LensSizeOf(settings);
    const lupix::raster::Point corner { centre.x - size / 2, centre.y - size / 2 };
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const lupix::raster::ColorRef color = picture.PixelColor(x, y);
            const lupix::raster::Point at { corner.x + x, corner.y + y };
            if (color == lupix::lens::kPermaKeyColor || !screen.Bounds().Contains(at))
                continue;
            std::uint8_t* pixel = screen.ScanLine(at.y) + 4 * at.x;
            pixel[0] = color.blue;
            pixel[1] = color.green;
            pixel[2] = color.red;
        }
    }
    return screen;
}

lupix::raster::Rect LensSquare(lupix::raster::Point centre, int lensSize)
{
    const int left = centre.x - lensSize / 2;
    const int top = centre.y - lensSize / 2;
    return { left, top, left + lensSize, top + lensSize };
}

lupix::raster::Rect LensArea(lupix::raster::Point centre, int lensSize, const lupix::raster::Rect& screen)
{
    const lupix::raster::Rect square = LensSquare(centre, lensSize);
    return Intersect(
        { square.left - kMargin, square.top - kMargin, square.right + kMargin, square.bottom + kMargin }, screen);
}

int LensSizeOf(const LensSettings& settings)
{
    return lupix::lens::DeviceLensSize(settings.lens.LensSize, settings.scale);
}

std::string RenderRecipe(const lupix::raster::Bitmap& before, const LensSettings& settings, lupix::raster::Point centre)
{
    std::string command = "  expected screen: lupix-render --snapshot " + SavePicture(before, "before-press")
        + " --out expected.ppm --path " + std::to_string(centre.x) + "," + std::to_string(centre.y)
        + lupix::render::LensArguments(settings.lens) + lupix::render::ScaleArgument(settings.scale);
    if (!settings.transfer)
        command += " --no-plgblt";
    return command;
}

} // namespace e2e
