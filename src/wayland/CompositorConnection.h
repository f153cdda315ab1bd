#pragma once

#include "protocols/FractionalScale.h"
#include "protocols/ImageCopyCapture.h"
#include "protocols/LayerShell.h"
#include "protocols/Screencopy.h"
#include "protocols/Viewporter.h"
#include "protocols/XdgOutput.h"
#include "raster/Geometry.h"

#include <QObject>

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace lupix::wayland {

// One monitor as the compositor describes it.
struct CompositorOutput {
    std::uint32_t name = 0; // the registry's name for it
    wl_output* output = nullptr;
    protocol::zxdg_output_v1* xdgOutput = nullptr;
    std::uint32_t transform = 0; // wl_output.transform
    int scale = 1;
    raster::Point position; // in the layout, from wl_output.geometry
    int modeWidth = 0; // the current mode, in the output's own pixels
    int modeHeight = 0;
    raster::Rect logical; // from xdg-output; empty until it has told
    bool hasLogicalPosition = false;

    // The output's place in the layout in logical pixels: xdg-output's, or else its position
    // and its mode turned and divided by its scale.
    raster::Rect Place() const;
};

// A Wayland connection of Lupix's own to the compositor (the one WAYLAND_DISPLAY names), beside
// the X connection through Xwayland: the compositor's globals for copying the screen and for
// surfaces of Lupix's own on its layers, and its outputs, kept up to date from the event loop. Events are read whenever
// the socket has some, so nothing waits on the compositor.
class CompositorConnection : public QObject {
public:
    // Nothing, with `failure` saying why, when there is no compositor to reach.
    static std::unique_ptr<CompositorConnection> Open(std::string& failure);
    ~CompositorConnection() override;

    wl_shm* Shm() const { return shm_; }
    protocol::zwlr_screencopy_manager_v1* Screencopy() const { return screencopy_; }
    std::uint32_t ScreencopyVersion() const { return screencopyVersion_; }
    // ext-image-copy-capture with its output sources; both or neither.
    protocol::ext_image_copy_capture_manager_v1* ImageCopyCapture() const { return imageCopy_; }
    protocol::ext_output_image_capture_source_manager_v1* OutputSources() const { return outputSources_; }
    // For surfaces on the compositor's layers: the compositor and its layer shell, and, where
    // offered, viewports and fractional scales (nothing where not).
    wl_compositor* Compositor() const { return compositor_; }
    protocol::zwlr_layer_shell_v1* LayerShell() const { return layerShell_; }
    protocol::wp_viewporter* Viewporter() const { return viewporter_; }
    protocol::wp_fractional_scale_manager_v1* FractionalScales() const { return fractionalScales_; }
    const std::vector<std::unique_ptr<CompositorOutput>>& Outputs() const { return outputs_; }

    // Runs `then` from the event loop once the compositor has answered everything asked so
    // far and described every output it has; at once after Open, the globals are known then too.
    void WhenDescribed(std::function<void()> then);
    // The connection's socket, for waiting on it.
    int Descriptor() const { return wl_display_get_fd(display_); }
    // Sends what was asked; false when the connection is broken.
    bool Flush();
    // Reads and handles whatever the compositor has sent, without waiting: a compositor that
    // went away since is noticed then.
    void Read();
    // Why the connection broke (the compositor went, or found a fault in a request), or empty.
    std::string Broken() const;
    // Called from the event loop when the connection breaks; the connection is of no use then.
    std::function<void(std::string)> onBroken;

private:
    explicit CompositorConnection(wl_display* display);
    void Sync(std::function<void()> then);
    void DescribeNewOutputs();
    void Fail();

    static void Global(
        void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
    static void SyncDone(void* data, wl_callback* callback, std::uint32_t serial);

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_shm* shm_ = nullptr;
    protocol::zwlr_screencopy_manager_v1* screencopy_ = nullptr;
    std::uint32_t screencopyVersion_ = 0;
    protocol::ext_image_copy_capture_manager_v1* imageCopy_ = nullptr;
    protocol::ext_output_image_capture_source_manager_v1* outputSources_ = nullptr;
    protocol::zxdg_output_manager_v1* xdgOutputs_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    protocol::zwlr_layer_shell_v1* layerShell_ = nullptr;
    protocol::wp_viewporter* viewporter_ = nullptr;
    protocol::wp_fractional_scale_manager_v1* fractionalScales_ = nullptr;
    std::vector<std::unique_ptr<CompositorOutput>> outputs_;
    struct PendingSync {
        wl_callback* callback;
        std::function<void()> then;
    };
    std::vector<std::unique_ptr<PendingSync>> syncs_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool failed_ = false;
};

} // namespace lupix::wayland
