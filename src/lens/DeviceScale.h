#pragma once

#include "LensOptions.h"
#include "LensSettings.h"

#include <cstdint>

namespace lupix::lens {

// How many of the screen's device pixels one of the session's units spans: Qt's device pixel
// ratio of the screen the main window is on, 2 at Xft.dpi 192, 1.5 at 144. The lens size is
// chosen in the session's units, so that a lens looks the same size at every scale; the lens is
// drawn in device pixels. The ratio is kept as a number of 1/960ths, which holds every
// Xft.dpi / 96 of whole dots per inch exactly, so that the device size is exact integer
// arithmetic.
class DeviceScale {
public:
    static constexpr std::int64_t kDenominator = 960;
    // Above this the lens's bitmaps grow beyond reason (a 999 lens would be 3,996 pixels wide);
    // Xft.dpi 384 is this scale.
    static constexpr std::int64_t kLargest = 4 * kDenominator;

    // One unit, one device pixel: every session without a scale, and Wayland's.
    constexpr DeviceScale() = default;
    // The device pixel ratio as Qt gives it; one that is not a positive finite number is 1,
    // one above the largest is the largest.
    static DeviceScale OfRatio(double ratio);

    // The scale is Numerator() / kDenominator.
    constexpr std::int64_t Numerator() const { return numerator_; }
    constexpr double Ratio() const { return static_cast<double>(numerator_) / kDenominator; }
    constexpr bool IsOne() const { return numerator_ == kDenominator; }
    friend constexpr bool operator==(DeviceScale, DeviceScale) = default;

private:
    constexpr explicit DeviceScale(std::int64_t numerator)
        : numerator_(numerator)
    {
    }
    std::int64_t numerator_ = kDenominator;
};

// The device pixels a lens of `size` units spans: size x scale, rounded half to even, and at
// least 1 (but 0 for 0).
std::uint16_t DeviceLensSize(std::uint16_t size, DeviceScale scale);

// The settings with the lens size in device pixels, as the renderer draws them; every other
// option is the same at every scale (a zoom of 2 draws each device pixel as 2 x 2).
LensSettings DeviceSettings(const LensSettings& settings, DeviceScale scale);

// Even the largest lens at the largest scale is a 16-bit size.
static_assert(std::int64_t { kLargestLensSize } * DeviceScale::kLargest / DeviceScale::kDenominator <= UINT16_MAX);

} // namespace lupix::lens
