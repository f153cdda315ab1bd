#pragma once

#include "raster/Color.h"
#include "raster/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;
struct wl_client;
struct wl_display;

namespace e2e {

// A Wayland compositor of a few outputs for the output capture's tests, in this process and on
// its Qt event loop: the registry, wl_shm, wl_output, xdg-output and, as offered,
// wlr-screencopy and ext-image-copy-capture, whose copies it answers as told. Its socket is a
// new one in XDG_RUNTIME_DIR; the client finds it through WAYLAND_DISPLAY.
class StandInCompositor {
public:
    struct Output {
        lupix::raster::Rect logical; // its place in the layout
        int bufferWidth; // the copy's size, in the output's own pixels
        int bufferHeight;
        // The copy's rows bottom first: as wlr-screencopy's frame flags say, or as
        // ext-image-copy-capture's transform (flipped-180) says.
        bool yInverted = false;
    };
    enum class Offers { Nothing, Screencopy, BothProtocols };
    enum class Copying {
        Answers, // the copy, flags and ready
        Fails, // the frame's failed event
        Silent, // nothing at all
        Disconnects, // the client is cut off
    };
    StandInCompositor(std::vector<Output> outputs, Offers offers, Copying copying);
    ~StandInCompositor();
    StandInCompositor(const StandInCompositor&) = delete;
    StandInCompositor& operator=(const StandInCompositor&) = delete;

    const std::string& SocketName() const { return socketName_; }
    void SetCopying(Copying copying) { copying_ = copying; }
    // wlr-screencopy's buffer event then names rows a pixel shorter than the output's width needs.
    void SetShortRows(bool shortRows) { shortRows_ = shortRows; }
    bool ShortRows() const { return shortRows_; }
    // The copies asked for through each protocol.
    int ScreencopyCopies() const { return screencopyCopies_; }
    int ImageCopyCaptures() const { return imageCopyCaptures_; }

    // The colour the copy of `output` has at its buffer pixel (x, y), rows counted from the top
    // of the picture as the user sees it.
    static lupix::raster::ColorRef Colour(int output, int x, int y);

    // Used by the request handlers.
    struct OutputGlobal {
        StandInCompositor* compositor;
        int index;
    };
    // Counts a copy asked for, and says how to answer it (cutting the client off when told to).
    Copying Take(wl_client* client, bool throughImageCopy);
    // Writes the output's picture into a wl_shm buffer.
    void Fill(int output, void* buffer) const;
    const std::vector<Output>& Outputs() const { return outputs_; }

private:
    std::vector<Output> outputs_;
    std::vector<std::unique_ptr<OutputGlobal>> globals_; // each output's, as the data of its global
    Copying copying_;
    wl_display* display_;
    std::string socketName_;
    std::unique_ptr<QSocketNotifier> notifier_;
    int screencopyCopies_ = 0;
    int imageCopyCaptures_ = 0;
    bool cuttingOff_ = false;
    bool shortRows_ = false;
};

} // namespace e2e
