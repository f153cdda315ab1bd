#pragma once

#include "platform/gdi/Color.h"
#include "platform/gdi/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;
struct wl_client;
struct wl_display;

namespace e2e {

// A Wayland compositor of a few outputs for the output capture's tests, in this process and on
// its Qt event loop: the registry, wl_shm, wl_output, xdg-output and, when offered,
// wlr-screencopy, whose copies it answers as told. Its socket is a new one in
// XDG_RUNTIME_DIR; the client finds it through WAYLAND_DISPLAY.
class StandInCompositor {
public:
    struct Output {
        gdi::Rect logical; // its place in the layout
        int bufferWidth; // the copy's size, in the output's own pixels
        int bufferHeight;
        bool yInverted = false; // the copy's rows bottom first, as the frame's flags say
    };
    enum class Copying {
        Answers, // the copy, flags and ready
        Fails, // the frame's failed event
        Silent, // nothing at all
        Disconnects, // the client is cut off
    };
    StandInCompositor(std::vector<Output> outputs, bool offersScreencopy, Copying copying);
    ~StandInCompositor();
    StandInCompositor(const StandInCompositor&) = delete;
    StandInCompositor& operator=(const StandInCompositor&) = delete;

    const std::string& SocketName() const { return socketName_; }
    void SetCopying(Copying copying) { copying_ = copying; }
    int Copies() const { return copies_; }

    // The colour the copy of `output` has at its buffer pixel (x, y), rows counted from the top
    // of the picture as the user sees it.
    static gdi::ColorRef Colour(int output, int x, int y);

    // Used by the request handlers.
    struct OutputGlobal {
        StandInCompositor* compositor;
        int index;
    };
    void Copy(wl_client* client, int output, void* frame, void* buffer);
    const std::vector<Output>& Outputs() const { return outputs_; }

private:
    std::vector<Output> outputs_;
    std::vector<std::unique_ptr<OutputGlobal>> globals_; // each output's, as the data of its global
    Copying copying_;
    wl_display* display_;
    std::string socketName_;
    std::unique_ptr<QSocketNotifier> notifier_;
    int copies_ = 0;
    bool cuttingOff_ = false;
};

} // namespace e2e
