/*
 * Fits the monitors' pictures into one bitmap of the asked size and blackens what no monitor
 * covers. ComposeFrozenScreen checks the pictures, finds the box around their places, scales those
 * places from layout units to screen pixels and leaves the pixel work to ComposeScreen.
 * BlackenOutside works separately, on a finished bitmap, with region arithmetic. Neither keeps any
 * state.
 */
#include "FrozenScreen.h"

#include "PictureComposition.h"
#include "raster/Arithmetic.h"

#include <bit>
#include <stdexcept>

namespace lupix::capture {

namespace {

// A bitmap's Bgrx32 pixels as the pixel format of their bytes in memory.
constexpr ShmFormat kScreenPixels
    = std::endian::native == std::endian::little ? ShmFormat::Xrgb8888 : ShmFormat::Bgrx8888;

// `units` along an axis of the layout's box, of `boxUnits` units in all, on a screen axis of
// `screenPixels` pixels.
int OnScreen(std::int64_t units, std::int64_t boxUnits, int screenPixels)
{
    // Rounds to the nearest pixel: unit 1001 of a 3000-unit box on 4500 pixels is 1501.5 and
    // becomes 1502. Two monitors that share an edge get the same pixel for it, so rounding leaves
    // no gap or overlap between them.
    return static_cast<int>((units * screenPixels + boxUnits / 2) / boxUnits);
}

} // namespace

raster::Bitmap ComposeFrozenScreen(std::vector<MonitorPicture> monitors, int width, int height)
{
    if (monitors.empty())
        throw std::invalid_argument("there is no monitor's picture");
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("the screen has no pixels");
    raster::Rect box = monitors.front().place;
    for (const MonitorPicture& monitor : monitors) {
        if (monitor.place.IsEmpty() || monitor.pixels.Width() <= 0 || monitor.pixels.Height() <= 0)
            throw std::invalid_argument("a monitor's picture or place is empty");
        if (monitor.pixels.Format() != raster::PixelFormat::Bgrx32
            || monitor.pixels.Order() != raster::RowOrder::TopDown)
            throw std::invalid_argument("a monitor's picture is not in the screen's pixels");
        box = raster::Union(box, monitor.place);
    }
    if (monitors.size() == 1 && monitors.front().pixels.Width() == width && monitors.front().pixels.Height() == height)
        return std::move(monitors.front().pixels);

    std::vector<OutputPicture> pictures;
    pictures.reserve(monitors.size());
    for (const MonitorPicture& monitor : monitors) {
        const raster::Rect& place = monitor.place;
        const raster::Rect onScreen { OnScreen(std::int64_t { place.left } - box.left, box.Width(), width),
            OnScreen(std::int64_t { place.top } - box.top, box.Height(), height),
            OnScreen(std::int64_t { place.right } - box.left, box.Width(), width),
            OnScreen(std::int64_t { place.bottom } - box.top, box.Height(), height) };
        if (onScreen.IsEmpty())
            throw std::invalid_argument("a monitor's place is too small to show on the screen");
        const raster::Bitmap& pixels = monitor.pixels;
        // Borrows the bitmap's memory, so `monitors` must stay alive until ComposeScreen returns.
        // The top-down check above makes ScanLine(0) the first row in memory.
        pictures.push_back({ pixels.ScanLine(0), pixels.Width(), pixels.Height(), static_cast<int>(pixels.RowBytes()),
            static_cast<std::uint32_t>(kScreenPixels), false, 0, onScreen });
    }
    // The box's edges map to exactly 0 and `width` or `height`, so the area ComposeScreen derives
    // from the places has the asked size.
    return ComposeScreen(pictures);
}

void BlackenOutside(raster::Bitmap& screen, std::span<const raster::Rect> shown)
{
    raster::Region seen;
    for (const raster::Rect& monitor : shown)
        seen = raster::Combine(seen, raster::Region(monitor), raster::RGN_OR);
    // With `shown` empty the difference is the whole screen, and all of it turns black.
    const raster::Region unseen = raster::Combine(raster::Region(screen.Bounds()), seen, raster::RGN_DIFF);
    if (unseen.IsEmpty())
        return;
    raster::Surface surface(screen);
    raster::SelectClipRgn(surface, &unseen);
    raster::FillRect(surface, screen.Bounds(), raster::Brush { raster::Brush::Style::Solid, { 0, 0, 0 } });
}

} // namespace lupix::capture
