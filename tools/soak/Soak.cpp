#include "Soak.h"

#include "lens/KORAzoomform.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <string>

#include <sys/resource.h>

namespace lupix::soak {
namespace {

using lupix::components::TMenuItem;
using lupix::lens::TKORAzoomform;

// Clicks the item, as a user would, when its mark is not yet as wanted.
void SetMark(TMenuItem* item, bool wanted)
{
    if (item->Checked() != wanted)
        item->Click();
}

// Marks one item of a radio-like choice; clicking the marked one again would take its mark.
void Choose(TMenuItem* item) { SetMark(item, true); }

// The option set that needs the most memory and work: the largest lens, the smallest zoom
// (the widest source square), smooth, turned, mirrored and every colour stage on.
void ChooseHeaviestOptions(TKORAzoomform& form)
{
    form.Edit1.SetText("999");
    Choose(form.N0251);
    SetMark(form.Smooth1, true);
    Choose(form.Circle1);
    SetMark(form.Frame1, true);
    SetMark(form.Grid1, true);
    SetMark(form.InvertColors1, true);
    SetMark(form.Grayscale1, true);
    SetMark(form.FlipHorizontally1, true);
    SetMark(form.FlipVertically1, true);
    Choose(form.RotateClockwise1);
}

// Sizes as the size field lets them through: any text of up to three characters, a sign
// included. Texts that are no size leave the lens size as it was.
std::string RandomSizeText(std::mt19937& random)
{
    static const std::array<const char*, 6> kNotASize { "", "-", "0", "abc", "-0", "1e2" };
    std::uniform_int_distribution<int> kind(0, 9);
    if (kind(random) == 0)
        return kNotASize[std::uniform_int_distribution<std::size_t>(0, kNotASize.size() - 1)(random)];
    return std::to_string(std::uniform_int_distribution<int>(-99, 999)(random));
}

void ChooseRandomOptions(TKORAzoomform& form, std::mt19937& random)
{
    auto coin = [&random] { return std::bernoulli_distribution(0.5)(random); };
    auto pick = [&random](std::initializer_list<TMenuItem*> items) {
        return *(items.begin() + std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random));
    };
    form.Edit1.SetText(RandomSizeText(random));
    // A zoom is always clicked: 0.25 and 0.5 take no mark, so the marked item need not be
    // the zoom in force, and its click sets the zoom again.
    pick({ form.N0251, form.N051, form.N11, form.N151, form.N21, form.N31, form.N41, form.N81, form.N161, form.N321,
             form.N641 })
        ->Click();
    SetMark(form.Smooth1, coin());
    Choose(pick({ form.Square1, form.Circle1, form.Roundsquare1, form.Diamond1 }));
    SetMark(form.Frame1, coin());
    SetMark(form.Grid1, coin());
    SetMark(form.InvertColors1, coin());
    SetMark(form.Grayscale1, coin());
    SetMark(form.FlipHorizontally1, coin());
    SetMark(form.FlipVertically1, coin());
    Choose(pick({ form.RotateClockwise1, form.RotateCounterclockwise1, form.DontRotate }));
}

// A pointer path: mostly short moves as a hand makes them, now and then a jump, over the
// whole screen and up to `margin` pixels past its edges (where another monitor may be).
class PointerPath {
public:
    PointerPath(int width, int height, std::uint32_t seed)
        : random_(seed)
        , x_(-kMargin, width + kMargin - 1)
        , y_(-kMargin, height + kMargin - 1)
        , step_(-40, 40)
        , point_ { width / 2, height / 2 }
        , width_(width)
        , height_(height)
    {
    }

    raster::Point Next()
    {
        if (std::uniform_int_distribution<int>(0, 99)(random_) == 0) {
            point_ = { x_(random_), y_(random_) };
        } else {
            point_.x = std::clamp(point_.x + step_(random_), -kMargin, width_ + kMargin - 1);
            point_.y = std::clamp(point_.y + step_(random_), -kMargin, height_ + kMargin - 1);
        }
        return point_;
    }

private:
    static constexpr int kMargin = 200;
    std::mt19937 random_;
    std::uniform_int_distribution<int> x_, y_, step_;
    raster::Point point_;
    int width_, height_;
};

double ProcessorSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds
        = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

SoakReport RunSoak(SoakScreen& screen, const SoakPlan& plan)
{
    TKORAzoomform form;
    form.SetDesktop(&screen);
    std::mt19937 options(plan.seed);
    PointerPath path(screen.Width(), screen.Height(), plan.seed + 1);
    ChooseHeaviestOptions(form);

    SoakReport report;
    // The peaks reported are this drag's own, not those of a soak run before it in the process.
    ResetPeakResidentMemory();
    const auto start = std::chrono::steady_clock::now();
    const double processorAtStart = ProcessorSeconds();
    screen.MovePointer(path.Next());
    form.FormMouseDown(lupix::lens::MouseButton::Left, lupix::lens::ssLeft);
    // The snapshot of this drag, kept to compare the screen with after the release.
    const raster::Bitmap snapshot = form.Lens().FrozenScreen().Clone();
    for (std::int64_t frame = 1; frame <= plan.frames; ++frame) {
        if (frame % plan.framesPerOptionSet == 0)
            ChooseRandomOptions(form, options);
        screen.MovePointer(path.Next());
        form.FormMouseMove(lupix::lens::ssLeft);
        if (frame == plan.earlyCheckpoint)
            report.atEarlyCheckpoint = ReadResidentMemory();
    }
    form.FormMouseUp(lupix::lens::MouseButton::Left, lupix::lens::ssLeft);
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report.processorSeconds = ProcessorSeconds() - processorAtStart;
    report.atEnd = ReadResidentMemory();
    report.frames = plan.frames;
    report.differingPixels = screen.PixelsDifferingFrom(snapshot);
    report.restored = report.differingPixels == 0 && !form.HoldsSnapshot();
    return report;
}

} // namespace lupix::soak
