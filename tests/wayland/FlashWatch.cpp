#include "FlashWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace e2e {

namespace {

// A pixel the flash has whitened: every channel this bright (the test picture has none such in
// the band, and a flash starts fully white).
constexpr unsigned kNearWhite = 0xF0;
// The band's share of such pixels that makes a grab whitened.
constexpr double kWhitenedShare = 0.9;

bool NearWhite(unsigned long pixel)
{
    return ((pixel >> 16) & 0xFF) >= kNearWhite && ((pixel >> 8) & 0xFF) >= kNearWhite && (pixel & 0xFF) >= kNearWhite;
}

} // namespace

FlashWatch::FlashWatch(const std::string& display)
    : thread_([this, display] { Watch(display); })
{
}

FlashWatch::~FlashWatch() { Stop(); }

void FlashWatch::Stop()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void FlashWatch::Watch(const std::string& name)
{
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) {
        failure_ = "no connection to " + name;
        return;
    }
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    // A band of rows across the middle: wherever a window stands, most of the band is screen.
    const int bandHeight = 16;
    XShmSegmentInfo segment {};
    XImage* image = XShmQueryExtension(display)
        ? XShmCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
            ZPixmap, nullptr, &segment, static_cast<unsigned>(width), bandHeight)
        : nullptr;
    if (image == nullptr) {
        failure_ = "no shared-memory grabs on " + name;
        XCloseDisplay(display);
        return;
    }
    segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * bandHeight, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    // Marked for removal at once: it goes when both ends have let it go, even if this process dies.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    XShmAttach(display, &segment);
    const long pixels = static_cast<long>(width) * bandHeight;
    while (!stop_) {
        if (!XShmGetImage(display, RootWindow(display, screen), image, 0, height / 2 - bandHeight / 2, AllPlanes)) {
            failure_ = "a grab failed on " + name;
            break;
        }
        long white = 0;
        for (int y = 0; y < bandHeight; ++y)
            for (int x = 0; x < width; ++x)
                white += NearWhite(XGetPixel(image, x, y)) ? 1 : 0;
        ++grabs_;
        if (white >= static_cast<long>(kWhitenedShare * static_cast<double>(pixels)))
            ++whiteGrabs_;
    }
    XShmDetach(display, &segment);
    XDestroyImage(image);
    shmdt(segment.shmaddr);
    XCloseDisplay(display);
}

} // namespace e2e
