// The lens on sway's overlay layer: each output's picture, as grim reads it at the output's
// device pixels, holds the shown picture inside the shape and the output's background elsewhere;
// nothing is left after Hide, nor after the program that showed it was killed.
#include "wayland/LensOverlay.h"
#include "ChildProcess.h"
#include "Input.h"
#include "OverlayPicture.h"
#include "Ppm.h"
#include "TempDir.h"
#include "Wait.h"
#include "WaylandTest.h"
#include "imaging/AreaMean.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace e2e {
namespace {

using namespace std::chrono_literals;
using lupix::raster::Bitmap;
using lupix::raster::ColorRef;
using lupix::wayland::DeviceSpace;
using lupix::wayland::LensOverlay;

// The overlay's events come through Qt's event loop.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "lupix_wayland_tests";
    static char* argv[] = { name, nullptr };
    if (QCoreApplication::instance() == nullptr)
        new QCoreApplication(argc, argv);
}

// Runs the event loop until `done` holds, for at most `patience`.
template <typename Predicate> bool Pump(Predicate&& done, std::chrono::milliseconds patience = 10s)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// How closely grim's picture of an output follows what the overlay shows. At a whole scale the
// compositor shows each buffer pixel as one device pixel, exactly. At 1.5, sway 1.7 lays the
// output out 853 units wide, 1279.5 device pixels, and filters the 1280-pixel buffer into that:
// each device pixel blends it with its neighbours (measured: up to 37 levels off where the
// picture changes by 45 from one pixel to the next).
enum class Fidelity { Exact, BlendsNeighbours };

// An output as sway names it, its place in the layout at scale 1, and the scale it is set to.
struct OutputScale {
    const char* name;
    int left;
    int width; // at scale 1
    const char* scale;
    int scale120;
    Fidelity fidelity = Fidelity::Exact;
};

class LensOverlayTest : public testing::Test {
protected:
    void TearDown() override
    {
        overlay_.reset();
        if (session_ != nullptr)
            for (const OutputScale& output : scales_)
                session_->Swaymsg({ "output", output.name, "scale", "1" });
    }

    // The session with `monitors` outputs, the overlay on it, and each output at its scale,
    // waited for until xdg-output tells its new size.
    void Start(int monitors, std::vector<OutputScale> scales)
    {
        EnsureApplication();
        session_ = &SharedSession(Portal::Answering, monitors);
        // The session's compositor for the overlay's connection.
        for (const std::string& variable : session_->ClientEnvironment())
            for (const char* name : { "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR" })
                if (variable.rfind(std::string(name) + "=", 0) == 0)
                    setenv(name, variable.c_str() + std::strlen(name) + 1, 1);
        std::string failure;
        overlay_ = LensOverlay::Open(failure);
        ASSERT_NE(overlay_, nullptr) << failure;
        overlay_->onFailed = [this](std::string why) { failure_ = std::move(why); };
        overlay_->onShown = [this] { ++shown_; };
        SetScales(std::move(scales));
    }

    // Each output at its scale, waited for until xdg-output tells its new size.
    void SetScales(std::vector<OutputScale> scales)
    {
        scales_ = std::move(scales);
        for (const OutputScale& output : scales_)
            session_->Swaymsg({ "output", output.name, "scale", output.scale });
        ASSERT_TRUE(Pump([&] {
            const DeviceSpace space = overlay_->Space();
            if (space.outputs.size() != scales_.size())
                return false;
            for (const OutputScale& output : scales_)
                if (OutputAt(space, output.left).scale120 != output.scale120)
                    return false;
            return true;
        })) << "xdg-output did not tell the outputs' new sizes";
    }

    static const DeviceSpace::Output& OutputAt(const DeviceSpace& space, int left)
    {
        for (const DeviceSpace::Output& output : space.outputs)
            if (output.units.left == left)
                return output;
        return space.outputs.front();
    }

    // grim's picture of one output at its device pixels.
    Bitmap Grim(const char* output)
    {
        const std::string file = folder_.File(std::string(output) + ".ppm");
        ChildProcess grim({ { "grim", "-t", "ppm", "-o", output, file }, session_->ClientEnvironment(),
            folder_.File("grim.log"), -1, std::nullopt, false });
        const std::optional<int> status = grim.WaitForExit(10s);
        Bitmap picture;
        std::string error;
        if (!status || *status != 0 || !lupix::render::ReadPpmFile(file, picture, error))
            ADD_FAILURE() << "grim failed on " << output << ": " << error;
        return picture;
    }

    // What the output shows without the overlay, once the background has caught up with the
    // scale: swaybg hears of a new scale when the overlay does and draws its picture afresh a
    // little later, so the picture counts once it has stayed the same for half a second.
    Bitmap Background(const char* output)
    {
        Bitmap last = Grim(output);
        for (int attempt = 0; attempt < 20; ++attempt) {
            Pump([] { return false; }, 500ms);
            Bitmap now = Grim(output);
            if (Same(now, last))
                return now;
            last = std::move(now);
        }
        ADD_FAILURE() << output << " never settled";
        return last;
    }

    static bool Same(const Bitmap& a, const Bitmap& b)
    {
        if (a.Width() != b.Width() || a.Height() != b.Height() || a.Width() == 0)
            return false;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (a.PixelColor(x, y) != b.PixelColor(x, y))
                    return false;
        return true;
    }

    std::vector<Bitmap> Backgrounds()
    {
        std::vector<Bitmap> pictures;
        for (const OutputScale& output : scales_)
            pictures.push_back(Background(output.name));
        return pictures;
    }

    // One press: `picture` shown inside `shape` on every output, over `before`, the outputs'
    // backgrounds; then hidden, and the backgrounds back.
    void ExpectPress(const Bitmap& picture, const lupix::raster::Region& shape, const std::vector<Bitmap>& before);

    WaylandSession* session_ = nullptr;
    std::vector<OutputScale> scales_;
    TempDir folder_ { "lupix-lens-overlay" };
    std::unique_ptr<LensOverlay> overlay_;
    std::string failure_;
    int shown_ = 0;
};

// What `seen` (grim's picture of `output`) should hold: where every space pixel under an output
// pixel (and one around where the compositor blends) is inside `shape`, the mean of the
// picture's; where none is, `before`'s pixel. The pixels along the shape's edge are left out. Returns the differences
// found, and in `inside` how many output pixels were inside.
std::string Differences(const Bitmap& seen, const Bitmap& before, const DeviceSpace& space,
    const DeviceSpace::Output& output, const Bitmap& picture, const lupix::raster::Region& shape, Fidelity fidelity,
    int& inside)
{
    const int ratio = static_cast<int>(space.scale120 / output.scale120);
    std::ostringstream differences;
    int count = 0;
    inside = 0;
    if (seen.Width() * ratio != output.device.Width() || seen.Height() * ratio != output.device.Height())
        return "grim's picture is " + std::to_string(seen.Width()) + " x " + std::to_string(seen.Height());
    const int margin = fidelity == Fidelity::BlendsNeighbours ? 1 : 0;
    // Whether `shown` lies, channel by channel, within what the picture has around `expected`'s pixels.
    const auto near = [&](ColorRef shown, ColorRef expected, int left, int top) {
        if (fidelity == Fidelity::Exact)
            return shown == expected;
        int low[3] = { 255, 255, 255 }, high[3] = { 0, 0, 0 };
        for (int v = top - 1; v <= top + ratio; ++v)
            for (int u = left - 1; u <= left + ratio; ++u) {
                const ColorRef c
                    = picture.PixelColor(std::clamp(u, 0, picture.Width() - 1), std::clamp(v, 0, picture.Height() - 1));
                const int channels[3] = { c.red, c.green, c.blue };
                for (int k = 0; k < 3; ++k) {
                    low[k] = std::min(low[k], channels[k]);
                    high[k] = std::max(high[k], channels[k]);
                }
            }
        const int seen[3] = { shown.red, shown.green, shown.blue };
        for (int k = 0; k < 3; ++k)
            if (seen[k] < low[k] || seen[k] > high[k])
                return false;
        return true;
    };
    for (int y = 0; y < seen.Height(); ++y)
        for (int x = 0; x < seen.Width(); ++x) {
            const int left = output.device.left + x * ratio;
            const int top = output.device.top + y * ratio;
            int covered = 0;
            int around = 0;
            for (int v = -margin; v < ratio + margin; ++v)
                for (int u = -margin; u < ratio + margin; ++u, ++around)
                    covered += shape.Contains({ left + u, top + v }) ? 1 : 0;
            if (covered != 0 && covered != around)
                continue;
            int sum[3] = {};
            for (int v = 0; v < ratio; ++v)
                for (int u = 0; u < ratio; ++u) {
                    const ColorRef colour = picture.PixelColor(left + u, top + v);
                    sum[0] += colour.red;
                    sum[1] += colour.green;
                    sum[2] += colour.blue;
                }
            const int all = ratio * ratio;
            inside += covered != 0 ? 1 : 0;
            const ColorRef expected = covered != 0 ? ColorRef { static_cast<std::uint8_t>((sum[0] + all / 2) / all),
                static_cast<std::uint8_t>((sum[1] + all / 2) / all),
                static_cast<std::uint8_t>((sum[2] + all / 2) / all) }
                                                   : before.PixelColor(x, y);
            const ColorRef shown = seen.PixelColor(x, y);
            const bool right = covered != 0 ? near(shown, expected, left, top) : shown == expected;
            if (!right && count++ < 5)
                differences << " at " << x << ", " << y << (covered != 0 ? " (inside)" : " (outside)") << ": "
                            << int(shown.red) << "," << int(shown.green) << "," << int(shown.blue) << " for "
                            << int(expected.red) << "," << int(expected.green) << "," << int(expected.blue) << ";";
        }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ:" + differences.str();
}

// `shape` at a view of 1 / `ratio` its pixels: the view's pixels whose every pixel of the
// shape's lies inside it.
lupix::raster::Region WhollyInside(const lupix::raster::Region& shape, int ratio, int width, int height)
{
    lupix::raster::Region shrunk;
    for (int y = 0; y < height; ++y) {
        int start = -1;
        for (int x = 0; x <= width; ++x) {
            bool inside = x < width;
            for (int v = 0; v < ratio && inside; ++v)
                for (int u = 0; u < ratio && inside; ++u)
                    inside = shape.Contains({ x * ratio + u, y * ratio + v });
            if (inside && start < 0)
                start = x;
            if (!inside && start >= 0) {
                shrunk = lupix::raster::Combine(
                    shrunk, lupix::raster::CreateRectRgn(start, y, x, y + 1), lupix::raster::CombineMode::Or);
                start = -1;
            }
        }
    }
    return shrunk;
}

void LensOverlayTest::ExpectPress(
    const Bitmap& picture, const lupix::raster::Region& shape, const std::vector<Bitmap>& before)
{
    const DeviceSpace space = overlay_->Space();
    const int shown = shown_;
    overlay_->Show(picture, shape, picture.Bounds());
    // An output below the space's scale shows a view of its own: here the picture's mean there.
    const std::vector<DeviceSpace> views = overlay_->Views();
    for (std::size_t view = 0; view < views.size(); ++view) {
        const int ratio = static_cast<int>(space.scale120 / views[view].scale120);
        const Bitmap mean = lupix::imaging::AreaMean(picture, views[view].width, views[view].height);
        overlay_->ShowView(view, mean, WhollyInside(shape, ratio, mean.Width(), mean.Height()), mean.Bounds());
    }
    ASSERT_TRUE(Pump([&] { return shown_ > shown || !failure_.empty(); })) << "the overlay was never shown";
    ASSERT_EQ(failure_, "");
    EXPECT_EQ(shown_, shown + 1);
    for (std::size_t index = 0; index < scales_.size(); ++index) {
        SCOPED_TRACE(scales_[index].name);
        int inside = 0;
        EXPECT_EQ(Differences(Grim(scales_[index].name), before[index], space, OutputAt(space, scales_[index].left),
                      picture, shape, scales_[index].fidelity, inside),
            "");
        EXPECT_GT(inside, 1000) << "the shape should cover a good part of every output";
    }

    overlay_->Hide();
    for (std::size_t index = 0; index < scales_.size(); ++index)
        EXPECT_TRUE(Pump([&] { return Same(Grim(scales_[index].name), before[index]); }, 5s))
            << scales_[index].name << " should show its background again";
}

// The picture with every colour turned over: unlike it at every pixel.
Bitmap Inverted(Bitmap picture)
{
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < picture.Width() * 4; ++x)
            row[x] = static_cast<std::uint8_t>(255 - row[x]);
    }
    return picture;
}

struct Case {
    const char* name;
    int monitors;
    std::vector<OutputScale> scales;
};

class LensOverlayShows : public LensOverlayTest, public testing::WithParamInterface<Case> { };

// A second press, of another picture and with the lens elsewhere, shows nothing of the first.
TEST_P(LensOverlayShows, EachPressAtEachOutputsDevicePixelsInsideItsShapeAndNothingAfterHide)
{
    Start(GetParam().monitors, GetParam().scales);
    if (HasFatalFailure())
        return;
    const std::vector<Bitmap> before = Backgrounds();
    const DeviceSpace space = overlay_->Space();
    const Bitmap picture = OverlayPicture(space);
    const lupix::raster::Region shape = OverlayShape(space);
    {
        SCOPED_TRACE("the first press");
        ExpectPress(picture, shape, before);
    }
    lupix::raster::Region moved = shape;
    moved.Offset(space.width / 16, -space.height / 16);
    SCOPED_TRACE("the second press");
    ExpectPress(Inverted(OverlayPicture(space)), moved, before);
}

INSTANTIATE_TEST_SUITE_P(Scales, LensOverlayShows,
    testing::Values(Case { "OneOutputAt1", 1, { { "X11-1", 0, 1280, "1", 120, Fidelity::Exact } } },
        Case { "OneOutputAt2", 1, { { "X11-1", 0, 1280, "2", 240, Fidelity::Exact } } },
        Case { "OneOutputAt1_5", 1, { { "X11-1", 0, 1280, "1.5", 180, Fidelity::BlendsNeighbours } } },
        Case { "TwoOutputsAt1And2", 2,
            { { "X11-1", 0, 640, "1", 120, Fidelity::Exact },
                { "HEADLESS-1", 640, 640, "2", 240, Fidelity::Exact } } }),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A press after an output's scale changed shows the outputs' new device space, at each one's
// own pixels.
TEST_F(LensOverlayTest, APressAfterTheOutputsChangedShowsTheirNewSpace)
{
    Start(2, { { "X11-1", 0, 640, "1", 120, Fidelity::Exact }, { "HEADLESS-1", 640, 640, "1", 120, Fidelity::Exact } });
    if (HasFatalFailure())
        return;
    const DeviceSpace first = overlay_->Space();
    {
        SCOPED_TRACE("at scale 1");
        ExpectPress(OverlayPicture(first), OverlayShape(first), Backgrounds());
    }
    SetScales(
        { { "X11-1", 0, 640, "1", 120, Fidelity::Exact }, { "HEADLESS-1", 640, 640, "2", 240, Fidelity::Exact } });
    if (HasFatalFailure())
        return;
    const DeviceSpace second = overlay_->Space();
    ASSERT_NE(second.width, first.width);
    SCOPED_TRACE("with one output at scale 2");
    ExpectPress(Inverted(OverlayPicture(second)), OverlayShape(second), Backgrounds());
}

// The kept lens: its picture where it is not the transparent colour, the background elsewhere.
TEST_F(LensOverlayTest, AKeptLensShowsNothingOfItsTransparentColour)
{
    Start(1, { { "X11-1", 0, 1280, "2", 240, Fidelity::Exact } });
    if (HasFatalFailure())
        return;
    const Bitmap before = Background("X11-1");
    const DeviceSpace space = overlay_->Space();
    const Bitmap full = OverlayPicture(space);
    const lupix::raster::Rect place { space.width / 4, space.height / 4, space.width / 4 + 500,
        space.height / 4 + 400 };
    const lupix::raster::Region circle
        = lupix::raster::CreateEllipticRgn(place.left, place.top, place.right, place.bottom);
    constexpr ColorRef kTransparent { 255, 0, 255 };
    Bitmap kept(500, 400, lupix::raster::PixelFormat::Bgrx32);
    for (int y = 0; y < kept.Height(); ++y)
        for (int x = 0; x < kept.Width(); ++x) {
            const bool inside = circle.Contains({ place.left + x, place.top + y });
            const ColorRef colour = inside ? full.PixelColor(place.left + x, place.top + y) : kTransparent;
            std::uint8_t* pixel = kept.ScanLine(y) + 4 * x;
            pixel[0] = colour.blue;
            pixel[1] = colour.green;
            pixel[2] = colour.red;
        }
    overlay_->ShowKept(place, kept, kTransparent);
    ASSERT_TRUE(Pump([&] { return !Same(Grim("X11-1"), before); })) << "the kept lens never showed";
    int inside = 0;
    EXPECT_EQ(
        Differences(Grim("X11-1"), before, space, space.outputs.front(), full, circle, Fidelity::Exact, inside), "");
    EXPECT_GT(inside, 1000);
    overlay_->HideKept();
    EXPECT_TRUE(Pump([&] { return Same(Grim("X11-1"), before); }, 5s)) << "the kept lens outlived HideKept";
    EXPECT_EQ(failure_, "");
}

// An X window of the test's own on Xwayland, drawn in one colour (a window that shows nothing
// gets no surface from Xwayland, and sway would pass its clicks to what lies under it), that
// notes the presses it is given.
class ClickProbe {
public:
    ClickProbe(Display* display, const lupix::raster::Rect& place)
        : display_(display)
    {
        XSetWindowAttributes attributes {};
        attributes.override_redirect = True;
        attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
        attributes.event_mask = ButtonPressMask;
        window_ = XCreateWindow(display, DefaultRootWindow(display), place.left, place.top,
            static_cast<unsigned>(place.Width()), static_cast<unsigned>(place.Height()), 0, CopyFromParent, InputOutput,
            CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
        XMapWindow(display, window_);
        XSync(display, False);
    }
    ~ClickProbe()
    {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }
    ClickProbe(const ClickProbe&) = delete;
    ClickProbe& operator=(const ClickProbe&) = delete;

    // Whether a press has come since the last call.
    bool Pressed()
    {
        XEvent event;
        bool pressed = false;
        while (XCheckWindowEvent(display_, window_, ButtonPressMask, &event))
            pressed = true;
        return pressed;
    }

private:
    Display* display_;
    Window window_;
};

// The lens's surfaces let the mouse through to the X window under them; the kept lens's picture
// catches it, its transparent colour does not.
TEST_F(LensOverlayTest, TheMouseGoesThroughTheLensButNotThroughTheKeptPicture)
{
    Start(1, { { "X11-1", 0, 1280, "1", 120, Fidelity::Exact } });
    if (HasFatalFailure())
        return;
    ClickProbe probe(session_->Connection(), { 100, 100, 1180, 620 });
    Input input(session_->InputEnvironment());
    // Xwayland may lose a press that comes with the motion onto its window: each click comes
    // after a motion inside it.
    const auto clickAt = [&](lupix::raster::Point at) {
        input.MoveTo({ at.x - 2, at.y - 2 });
        input.MoveTo(at);
        input.Click(1);
    };
    const auto reaches = [&](lupix::raster::Point at) {
        clickAt(at);
        return WaitUntil([&] { return probe.Pressed(); }, 3s);
    };
    ASSERT_TRUE(reaches({ 640, 360 })) << "the probe window should take a click before any overlay";

    const DeviceSpace space = overlay_->Space();
    const Bitmap picture = OverlayPicture(space);
    overlay_->Show(picture, lupix::raster::Region(picture.Bounds()), picture.Bounds());
    ASSERT_TRUE(Pump([&] { return shown_ > 0; }));
    EXPECT_TRUE(reaches({ 600, 300 })) << "a click on the lens should reach the window under it";
    overlay_->Hide();

    constexpr ColorRef kTransparent { 255, 0, 255 };
    Bitmap kept(400, 400, lupix::raster::PixelFormat::Bgrx32);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            const bool corner = x < 100 && y < 100;
            std::uint8_t* pixel = kept.ScanLine(y) + 4 * x;
            pixel[0] = corner ? kTransparent.blue : 40;
            pixel[1] = corner ? kTransparent.green : 90;
            pixel[2] = corner ? kTransparent.red : 200;
        }
    const Bitmap before = Background("X11-1");
    overlay_->ShowKept({ 300, 200, 700, 600 }, kept, kTransparent);
    ASSERT_TRUE(Pump([&] { return !Same(Grim("X11-1"), before); })) << "the kept lens never showed";
    EXPECT_TRUE(reaches({ 340, 240 })) << "a click on the transparent colour should reach the window under it";
    clickAt({ 500, 400 });
    Pump([] { return false; }, 500ms);
    EXPECT_FALSE(probe.Pressed()) << "the kept picture should catch the click";
    overlay_->HideKept();
    EXPECT_TRUE(reaches({ 500, 400 })) << "with the kept lens gone the click should reach the window";
}

TEST_F(LensOverlayTest, AKilledProgramLeavesNothingOnTheOutput)
{
    Start(1, { { "X11-1", 0, 1280, "2", 240, Fidelity::Exact } });
    if (HasFatalFailure())
        return;
    const Bitmap before = Background("X11-1");
    ChildProcess shower(
        { { LUPIX_OVERLAY_SHOW }, session_->ClientEnvironment(), folder_.File("show.log"), -1, std::nullopt, false });
    ASSERT_TRUE(Pump([&] { return !Same(Grim("X11-1"), before) || !shower.Running(); })) << "the overlay never showed";
    ASSERT_TRUE(shower.Running()) << "lupix-overlay-show ended";
    shower.Signal(SIGKILL);
    shower.WaitForExit(5s);
    EXPECT_TRUE(Pump([&] { return Same(Grim("X11-1"), before); }, 5s)) << "the overlay outlived its program";
}

} // namespace
} // namespace e2e
