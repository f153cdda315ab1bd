#pragma once

#include "LensOptions.h"
#include "imaging/ImageOperations.h"
#include "raster/Gdi.h"

#include <cstdint>

namespace lupix::lens {

// Everything that decides what a lens frame looks like and what a release leaves behind, in
// the terms a user chooses it in. This is the only place a lens option lives: the menu's marks
// are drawn from it, and the renderer reads nothing else, through the functions below that
// turn a choice into the numbers the drawing takes. Values start as the program starts.
struct LensSettings {
    // Edge length of the lens square, diameter of a circle; never 0.
    std::uint16_t LensSize = 200;
    MenuZoom Zoom = MenuZoom::Two;
    MenuShape Shape = MenuShape::Square;
    // The source pixels are taken with their colours inverted.
    bool Invert = false;
    bool FlipHorizontally = false;
    bool FlipVertically = false;
    QuarterTurn Turn = QuarterTurn::None;
    bool Smooth = false;
    bool Frame = true;
    // Drawn only at zooms of 4 and more.
    bool Grid = false;
    // While the lens is held up, the screen around it shows at half its brightness.
    bool Spotlight = false;
    bool Grayscale = false;
    // A release leaves the lens on the screen.
    bool PermaMode = false;

    bool Mirrored() const { return FlipHorizontally || FlipVertically; }

    friend bool operator==(const LensSettings&, const LensSettings&) = default;
};

// The field that holds an on-or-off option.
constexpr bool LensSettings::*FlagMember(LensFlag flag)
{
    switch (flag) {
    case LensFlag::Smooth:
        return &LensSettings::Smooth;
    case LensFlag::Frame:
        return &LensSettings::Frame;
    case LensFlag::Grid:
        return &LensSettings::Grid;
    case LensFlag::Spotlight:
        return &LensSettings::Spotlight;
    case LensFlag::Invert:
        return &LensSettings::Invert;
    case LensFlag::Grayscale:
        return &LensSettings::Grayscale;
    case LensFlag::FlipHorizontally:
        return &LensSettings::FlipHorizontally;
    case LensFlag::FlipVertically:
        return &LensSettings::FlipVertically;
    case LensFlag::PermaMode:
        return &LensSettings::PermaMode;
    }
    return nullptr;
}

// An on-or-off option switched to its other value.
constexpr void Toggle(LensSettings& settings, LensFlag flag)
{
    bool LensSettings::*const member = FlagMember(flag);
    settings.*member = !(settings.*member);
}

// The numbers the drawing takes. The zoom is ZoomNumOf / ZoomDenOf.
constexpr std::uint8_t ZoomNumOf(const LensSettings& settings) { return OptionOf(settings.Zoom).num; }
constexpr std::uint8_t ZoomDenOf(const LensSettings& settings) { return OptionOf(settings.Zoom).den; }
// The outline's style.
constexpr std::uint8_t ShapeIndexOf(const LensSettings& settings) { return static_cast<std::uint8_t>(settings.Shape); }
// How source pixels are taken from the snapshot: NOTSRCCOPY inverts the colours.
constexpr raster::RasterOperation RasterOpOf(const LensSettings& settings)
{
    return settings.Invert ? raster::NOTSRCCOPY : raster::SRCCOPY;
}
// The lens image's extent along each axis, -1 where it is mirrored.
constexpr int FlipXOf(const LensSettings& settings) { return settings.FlipHorizontally ? -1 : 1; }
constexpr int FlipYOf(const LensSettings& settings) { return settings.FlipVertically ? -1 : 1; }

} // namespace lupix::lens
