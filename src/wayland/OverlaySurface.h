#pragma once

#include "CompositorConnection.h"
#include "DeviceSpace.h"
#include "OutputBuffers.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lupix::wayland {

// One output's part of a picture over the device space, on the compositor's overlay layer: a
// layer surface on that output, anchored to its four edges, moving nothing aside and taking no
// keys, drawn at the output's device pixels. The scale is the compositor's preferred one where it
// offers fractional scales, else the output's own (device over logical width) through a viewport,
// else the output's whole-number scale. Its buffers are the output's, which outlive it.
class OverlaySurface {
public:
    struct Events {
        std::function<void()> shown; // the first picture is on the screen (its frame callback)
        std::function<void(std::string)> failed; // the surface could not be made or shown
        std::function<void()> closed; // the compositor closed the surface (its output may have gone)
    };
    // `space`, of premultiplied ARGB8888 pixels, and `buffers` outlive the surface; `atScale` is
    // the space's scale in 1/120ths.
    OverlaySurface(CompositorConnection& connection, const CompositorOutput& output, const DeviceSpace::Output& place,
        std::int64_t atScale, const raster::Bitmap& space, OutputBuffers& buffers, Events events);
    ~OverlaySurface();
    OverlaySurface(const OverlaySurface&) = delete;
    OverlaySurface& operator=(const OverlaySurface&) = delete;

    // `changed` (space coordinates) is to be shown: at once where a buffer is free and the
    // compositor has configured the surface, else as soon as both are so. Never waits. Nothing
    // is shown before the first change.
    void Changed(const raster::Rect& changed);
    // Where the surface catches the mouse, in space coordinates (nothing until told); takes
    // effect with the next picture.
    void SetInput(std::span<const raster::Rect> catching);
    bool Shown() const { return shown_; }

private:
    void Configure(std::uint32_t serial, std::uint32_t width, std::uint32_t height);
    void PreferScale(std::uint32_t scale120);
    void Resize();
    void Draw();
    void ApplyInput();
    void Fail(std::string why);

    CompositorConnection& connection_;
    DeviceSpace::Output place_;
    std::int64_t spaceScale120_;
    const raster::Bitmap& space_;
    OutputBuffers& buffers_;
    Events events_;

    wl_surface* surface_ = nullptr;
    protocol::zwlr_layer_surface_v1* layerSurface_ = nullptr;
    protocol::wp_viewport* viewport_ = nullptr;
    protocol::wp_fractional_scale_v1* fractionalScale_ = nullptr;
    wl_callback* frame_ = nullptr;

    std::int64_t scale120_; // the buffer's pixels per unit, with a viewport
    int bufferScale_; // the same, whole, without one
    int logicalWidth_ = 0; // as configured; 0 until then
    int logicalHeight_ = 0;
    bool needed_ = false; // something changed that no committed picture shows yet
    bool attached_ = false; // a picture has been committed
    bool wholeDamage_ = true; // the next picture is new to the surface, or of a new size
    std::vector<raster::Rect> catching_;
    bool inputChanged_ = true;
    bool shown_ = false;
    bool failed_ = false;
};

} // namespace lupix::wayland
