/*
 * Keeps one bitmap for the whole device space and paints into it, then tells the surfaces which
 * rectangle changed so that each brings its own output up to date. Both paint methods rewrite
 * every pixel of their area, clear or opaque, so nothing of an earlier picture stays there.
 * Outputs, buffers and the space's outputs are matched by index, while surfaces_ holds only those
 * within reach and so has indices of its own.
 */
#include "OverlayLayer.h"

#include <algorithm>
#include <cstring>

namespace lupix::wayland {

namespace {

constexpr std::uint8_t kOpaque = 0xFF;

// Writes one opaque pixel of `colour` as premultiplied ARGB8888 (blue first in memory).
void PutOpaque(std::uint8_t* out, raster::ColorRef colour)
{
    out[0] = colour.blue;
    out[1] = colour.green;
    out[2] = colour.red;
    out[3] = kOpaque;
}

} // namespace

OverlayLayer::OverlayLayer(CompositorConnection& connection, const DeviceSpace& space,
    std::span<const CompositorOutput* const> outputs, const raster::Rect& reach, OverlaySurface::Events events)
    : connection_(connection)
    , space_(space)
    , reach_(reach)
    , events_(std::move(events))
    , pixels_(std::make_unique<raster::Bitmap>(space.width, space.height, raster::PixelFormat::Bgrx32))
{
    // Every output of the space gets buffers, even one out of reach, so that MakeSurfaces can use
    // the same index for both.
    for (std::size_t index = 0; index < space_.outputs.size(); ++index)
        buffers_.push_back(std::make_unique<OutputBuffers>(connection_.Shm()));
    MakeSurfaces(outputs);
}

void OverlayLayer::DropSurfaces() { surfaces_.clear(); }

void OverlayLayer::MakeSurfaces(std::span<const CompositorOutput* const> outputs)
{
    // The old surfaces must go before new ones are made: a surface's destructor clears the release
    // hook of its buffers, and would otherwise wipe the hook its successor had just set.
    surfaces_.clear();
    for (std::size_t index = 0; index < outputs.size() && index < space_.outputs.size(); ++index)
        if (!raster::Intersect(space_.outputs[index].device, reach_).IsEmpty())
            surfaces_.push_back(std::make_unique<OverlaySurface>(connection_, *outputs[index], space_.outputs[index],
                space_.scale120, *pixels_, *buffers_[index], events_));
}

bool OverlayLayer::Shown() const
{
    // Also true when there are no surfaces; HasSurfaces tells that case apart.
    return std::all_of(surfaces_.begin(), surfaces_.end(), [](const auto& surface) { return surface->Shown(); });
}

void OverlayLayer::Changed(const raster::Rect& part)
{
    for (const auto& surface : surfaces_)
        surface->Changed(part);
}

void OverlayLayer::PaintInside(const raster::Bitmap& screen, const raster::Region& shape, const raster::Rect& part)
{
    // Nothing to draw still tells surfaces that have shown nothing yet to show the picture.
    const raster::Rect area = raster::Intersect(part, raster::Intersect(pixels_->Bounds(), screen.Bounds()));
    const auto bands = shape.Bands();
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint8_t* row = pixels_->ScanLine(y);
        std::memset(row + area.left * 4, 0, static_cast<std::size_t>(area.Width()) * 4);
        // The row has been cleared already, so one below the last band, or in a gap above the
        // next, is finished.
        const std::size_t band = shape.FirstBandBelow(y);
        if (band >= bands.size() || bands[band].top > y)
            continue;
        const std::uint8_t* from = screen.ScanLine(y);
        for (const raster::Span& span : shape.SpansOf(bands[band])) {
            const int left = std::max(span.left, area.left);
            const int right = std::min(span.right, area.right);
            // Other formats go through PixelColor pixel by pixel; Bgrx32 already has the target's
            // byte order and needs only its unused fourth byte made opaque.
            if (screen.Format() != raster::PixelFormat::Bgrx32) {
                for (int x = left; x < right; ++x)
                    PutOpaque(row + x * 4, screen.PixelColor(x, y));
                continue;
            }
            for (int x = left; x < right; ++x) {
                std::memcpy(row + x * 4, from + x * 4, 3);
                row[x * 4 + 3] = kOpaque;
            }
        }
    }
    Changed(area);
}

void OverlayLayer::PaintKept(const raster::Rect& place, const raster::Bitmap& picture, raster::ColorRef transparent)
{
    const raster::Rect area = raster::Intersect(place, pixels_->Bounds());
    std::vector<raster::Rect> catching;
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint8_t* row = pixels_->ScanLine(y);
        int runStart = -1;
        // Goes one step past the right edge, where nothing counts as shown, to close a run that
        // reaches it. With area.right at 6 and pixels 3 to 5 shown, the step at 6 adds the run
        // from 3 to 6.
        for (int x = area.left; x <= area.right; ++x) {
            const int u = x - place.left;
            const int v = y - place.top;
            // The place may be larger than the picture; what lies beyond the picture is clear. The
            // test for area.right comes first, so the extra step reads no pixel.
            const bool shown = x < area.right && u < picture.Width() && v < picture.Height()
                && picture.PixelColor(u, v) != transparent;
            if (x < area.right) {
                if (shown)
                    PutOpaque(row + x * 4, picture.PixelColor(u, v));
                else
                    std::memset(row + x * 4, 0, 4);
            }
            // The shown pixels of each row, run by run, catch the mouse.
            if (shown && runStart < 0)
                runStart = x;
            if (!shown && runStart >= 0) {
                catching.push_back({ runStart, y, x, y + 1 });
                runStart = -1;
            }
        }
    }
    // Before Changed, so that the new input region goes out in the same commit as the picture.
    // Each surface gets all the runs and cuts them to its own output.
    for (const auto& surface : surfaces_)
        surface->SetInput(catching);
    Changed(area);
}

} // namespace lupix::wayland
