/*
 * Computes the pictures a test compares the screen with, by letting lupix::render::Render draw the
 * lens or the perma window over a snapshot taken before. For a desktop of monitors at different
 * scales, the snapshot is first laid out as one picture at a monitor's scale, the lens is drawn
 * there, and that monitor's part is cut out and put back at its device place, monitor by monitor.
 * The rest gives the lens's size and surroundings in pixels, and command lines that repeat a
 * drawing by hand.
 */
#include "LensExpectation.h"

#include "ScreenCompare.h"
#include "lens/DeviceScale.h"
#include "lens/KORAzoomform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace e2e {

namespace {

// Pixels added on each side of the lens in LensArea, so that a comparison also sees stray drawing
// just outside it. A lens of 200 at x = 700 covers 600 to 800, its area 588 to 812.
constexpr int kMargin = 12;

} // namespace

lupix::raster::Bitmap ExpectedLensScreen(
    const lupix::raster::Bitmap& before, LensSettings settings, lupix::raster::Point centre)
{
    // `settings` is a copy, so the caller's path and mode stay as they were; the one-point path
    // puts the lens at `centre` alone.
    settings.path = { centre };
    settings.mode = lupix::render::Mode::Screen;
    settings.restore = false;
    lupix::raster::Bitmap screen;
    std::string error;
    if (!lupix::render::Render(settings, before, screen, error))
        throw std::runtime_error("lupix-render cannot draw the expected lens: " + error);
    return screen;
}

// Measures from the monitor's own corner and rounds up to the first whole pixel at or after the
// point: 101 units from the corner at 1.5 is 151.5, so pixel 152.
lupix::raster::Point DevicePointOn(const ScaledMonitor& monitor, lupix::raster::Point units)
{
    const double ratio = monitor.scale.Ratio();
    return { monitor.device.left + static_cast<int>(std::ceil((units.x - monitor.units.left) * ratio)),
        monitor.device.top + static_cast<int>(std::ceil((units.y - monitor.units.top) * ratio)) };
}

// The smallest rectangle in units around all monitors. The list must not be empty, since front()
// starts it.
lupix::raster::Rect LayoutUnits(const std::vector<ScaledMonitor>& monitors)
{
    lupix::raster::Rect units = monitors.front().units;
    for (const ScaledMonitor& monitor : monitors)
        units = { std::min(units.left, monitor.units.left), std::min(units.top, monitor.units.top),
            std::max(units.right, monitor.units.right), std::max(units.bottom, monitor.units.bottom) };
    return units;
}

// Redraws the device snapshot as one picture of the whole desktop at `scale`, with the corner of
// LayoutUnits at (0, 0). Pixels of a monitor at that same scale are copied unchanged; others are
// repeated or averaged.
lupix::raster::Bitmap LayoutAtScale(
    const lupix::raster::Bitmap& before, const std::vector<ScaledMonitor>& monitors, lupix::lens::DeviceScale scale)
{
    const lupix::raster::Rect units = LayoutUnits(monitors);
    const std::int64_t to = scale.Numerator();
    lupix::raster::Bitmap layout(static_cast<int>(units.Width() * to / lupix::lens::DeviceScale::kDenominator),
        static_cast<int>(units.Height() * to / lupix::lens::DeviceScale::kDenominator),
        lupix::raster::PixelFormat::Bgrx32);
    for (const ScaledMonitor& monitor : monitors) {
        const std::int64_t from = monitor.scale.Numerator();
        // One scale must be a whole multiple of the other. From 1 to 2 each pixel is repeated
        // twice each way, from 2 to 1 blocks of 2 x 2 are averaged, and 1.5 with 2 throws.
        if (to % from != 0 && from % to != 0)
            throw std::logic_error("a monitor's pixels at scale " + std::to_string(monitor.scale.Ratio())
                + " are no whole number of pixels at scale " + std::to_string(scale.Ratio()));
        const int repeat = to >= from ? static_cast<int>(to / from) : 1;
        const int block = from > to ? static_cast<int>(from / to) : 1;
        const int left
            = static_cast<int>((monitor.units.left - units.left) * to / lupix::lens::DeviceScale::kDenominator);
        const int top = static_cast<int>((monitor.units.top - units.top) * to / lupix::lens::DeviceScale::kDenominator);
        const int width = monitor.device.Width() * repeat / block;
        const int height = monitor.device.Height() * repeat / block;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int sum[3] = {};
                for (int dy = 0; dy < block; ++dy)
                    for (int dx = 0; dx < block; ++dx) {
                        // At least one of `repeat` and `block` is 1. With repeat 2, x = 5 reads
                        // source column 2; with block 2 it reads columns 10 and 11.
                        const lupix::raster::ColorRef c
                            = before.PixelColor(monitor.device.left + (x * block) / repeat + dx,
                                monitor.device.top + (y * block) / repeat + dy);
                        sum[0] += c.blue;
                        sum[1] += c.green;
                        sum[2] += c.red;
                    }
                std::uint8_t* pixel = layout.ScanLine(top + y) + 4 * (left + x);
                // Adding half the pixel count rounds the average to nearest: a sum of 6 over 4
                // pixels gives (6 + 2) / 4 = 2. With a block of 1 the value passes unchanged.
                for (int channel = 0; channel < 3; ++channel)
                    pixel[channel] = static_cast<std::uint8_t>((sum[channel] + block * block / 2) / (block * block));
            }
    }
    return layout;
}

namespace {

// Draws a screen of a lens at `centre` from `screen`.
using ScreenDrawing = lupix::raster::Bitmap (*)(
    const lupix::raster::Bitmap& screen, LensSettings settings, lupix::raster::Point centre);

// Each monitor's part of `draw`'s screen at the monitor's scale, from the layout at that scale.
lupix::raster::Bitmap OnEachMonitor(const lupix::raster::Bitmap& before, const LensSettings& settings,
    const std::vector<ScaledMonitor>& monitors, lupix::raster::Point centre, ScreenDrawing draw)
{
    // Starts from the snapshot, so that pixels outside every monitor stay as they were.
    lupix::raster::Bitmap screen = before.Clone();
    for (const ScaledMonitor& monitor : monitors) {
        LensSettings onMonitor = settings;
        onMonitor.scale = monitor.scale;
        // The layout at this monitor's scale, where the monitor's own pixels lie as they are.
        const lupix::raster::Bitmap layout = LayoutAtScale(before, monitors, monitor.scale);
        // Treats the layout as a single monitor spanning the desktop, so DevicePointOn turns
        // desktop units into layout pixels.
        const ScaledMonitor whole { LayoutUnits(monitors), layout.Bounds(), monitor.scale };
        const lupix::raster::Point corner = DevicePointOn(whole, { monitor.units.left, monitor.units.top });
        // Drawn even when the centre lies on another monitor, so a lens across a border appears on
        // both sides, each at its own scale.
        const lupix::raster::Bitmap drawn = draw(layout, onMonitor, DevicePointOn(whole, centre));
        // Has the monitor's device size, so the patch goes back pixel for pixel without scaling.
        const lupix::raster::Rect part { corner.x, corner.y, static_cast<int>(corner.x + monitor.device.Width()),
            static_cast<int>(corner.y + monitor.device.Height()) };
        screen = WithPatch(screen, PartOf(drawn, part), { monitor.device.left, monitor.device.top });
    }
    return screen;
}

} // namespace

// `before` is in device pixels but `centre` in desktop units; the scale in `settings` is replaced
// by each monitor's own.
lupix::raster::Bitmap ExpectedDeviceLensScreen(const lupix::raster::Bitmap& before, const LensSettings& settings,
    const std::vector<ScaledMonitor>& monitors, lupix::raster::Point centre)
{
    return OnEachMonitor(before, settings, monitors, centre, ExpectedLensScreen);
}

lupix::raster::Bitmap ExpectedDevicePermaScreen(const lupix::raster::Bitmap& before, const LensSettings& settings,
    const std::vector<ScaledMonitor>& monitors, lupix::raster::Point centre)
{
    return OnEachMonitor(before, settings, monitors, centre, ExpectedPermaScreen);
}

std::string DeviceRenderRecipe(const lupix::raster::Bitmap& before, const LensSettings& settings,
    const std::vector<ScaledMonitor>& monitors, lupix::raster::Point centre)
{
    std::string recipes;
    for (const ScaledMonitor& monitor : monitors) {
        LensSettings onMonitor = settings;
        onMonitor.scale = monitor.scale;
        // The device rectangle can stay empty, as DevicePointOn reads only its corner.
        const ScaledMonitor whole { LayoutUnits(monitors), {}, monitor.scale };
        recipes += RenderRecipe(LayoutAtScale(before, monitors, monitor.scale), onMonitor, DevicePointOn(whole, centre))
            + "\n";
    }
    return recipes;
}

// In Perma mode Render gives the window's picture alone, which is laid over a copy of the snapshot
// here, with the same corner as LensSquare.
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
            // Pixels in the key colour are the window's see-through ones, so the snapshot stays
            // visible there. The bounds check must come before the pointer is formed, since a
            // window near an edge reaches past the bitmap.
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
    // Halving drops the remainder: a size of 201 at x = 700 gives 600 to 801, right edge excluded,
    // so 100 pixels lie on each side of the centre.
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

// The size in device pixels, not units: the default settings are expected to give 400 at scale 2
// and 300 at 1.5.
int LensSizeOf(const LensSettings& settings)
{
    return lupix::lens::DeviceLensSize(settings.lens.LensSize, settings.scale);
}

// The path comes from `centre`, not from `settings.path`, which the drawing functions overwrite as
// well.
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
