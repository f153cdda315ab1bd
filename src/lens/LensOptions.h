#pragma once

#include "LensControl.h"
#include "imaging/ImageOperations.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Every lens option once, in the words each place shows it in: the menu item and its caption,
// the settings file's key and words, the lupix-render argument and the key that changes it while
// the lens is up. The menu, the settings file, lupix-render and the lens keys all read these
// tables, so an option added here appears everywhere the same way.
namespace lupix::lens {

// What the size field takes: three digits, and a lens needs at least one pixel.
inline constexpr int kSmallestLensSize = 1;
inline constexpr int kLargestLensSize = 999;

// The zooms of the menu, from the smallest to the largest, as it lists them.
enum class MenuZoom : std::uint8_t {
    Quarter,
    Half,
    One,
    OneAndAHalf,
    Two,
    Three,
    Four,
    Eight,
    Sixteen,
    ThirtyTwo,
    SixtyFour,
};

struct ZoomOption {
    MenuZoom zoom;
    const char* item;
    // Also the settings file's word for the zoom.
    const char* caption;
    // The zoom is num / den.
    std::uint8_t num;
    std::uint8_t den;
};

inline constexpr ZoomOption kZoomOptions[] = {
    { MenuZoom::Quarter, "N0251", "0.25", 1, 4 },
    { MenuZoom::Half, "N051", "0.5", 1, 2 },
    { MenuZoom::One, "N11", "1", 1, 1 },
    { MenuZoom::OneAndAHalf, "N151", "1.5", 3, 2 },
    { MenuZoom::Two, "N21", "2", 2, 1 },
    { MenuZoom::Three, "N31", "3", 3, 1 },
    { MenuZoom::Four, "N41", "4", 4, 1 },
    { MenuZoom::Eight, "N81", "8", 8, 1 },
    { MenuZoom::Sixteen, "N161", "16", 16, 1 },
    { MenuZoom::ThirtyTwo, "N321", "32", 32, 1 },
    { MenuZoom::SixtyFour, "N641", "64", 64, 1 },
};

constexpr const ZoomOption& OptionOf(MenuZoom zoom) { return kZoomOptions[static_cast<std::size_t>(zoom)]; }

// The zoom of the menu that is num / den exactly; nothing when the menu has none such.
constexpr std::optional<MenuZoom> MenuZoomOf(int num, int den)
{
    for (const ZoomOption& option : kZoomOptions)
        if (option.num == num && option.den == den)
            return option.zoom;
    return std::nullopt;
}

// The zoom `steps` rows further down the list, or up it for a negative number, stopping at
// either end: the next larger or smaller zoom the menu offers.
constexpr MenuZoom ZoomSteppedBy(MenuZoom zoom, int steps)
{
    const int last = static_cast<int>(std::size(kZoomOptions)) - 1;
    const int row = static_cast<int>(zoom) + steps;
    return kZoomOptions[row < 0 ? 0 : row > last ? last : row].zoom;
}

static_assert(ZoomSteppedBy(MenuZoom::Two, 1) == MenuZoom::Three);
static_assert(ZoomSteppedBy(MenuZoom::One, -1) == MenuZoom::Half);
static_assert(ZoomSteppedBy(MenuZoom::SixtyFour, 1) == MenuZoom::SixtyFour);
static_assert(ZoomSteppedBy(MenuZoom::Quarter, -1) == MenuZoom::Quarter);

namespace detail {

// A caption's value times 100, read as a decimal number with at most two places.
constexpr int Hundredths(const char* caption)
{
    int whole = 0;
    int places = -1;
    int fraction = 0;
    for (const char* c = caption; *c != '\0'; ++c) {
        if (*c == '.')
            places = 0;
        else if (places < 0)
            whole = whole * 10 + (*c - '0');
        else if (places < 2) {
            fraction = fraction * 10 + (*c - '0');
            ++places;
        }
    }
    for (; places < 2; ++places)
        fraction *= 10;
    return whole * 100 + fraction;
}

constexpr bool ZoomTableIsConsistent()
{
    for (std::size_t i = 0; i < std::size(kZoomOptions); ++i) {
        const ZoomOption& option = kZoomOptions[i];
        if (static_cast<std::size_t>(option.zoom) != i || Hundredths(option.caption) * option.den != 100 * option.num)
            return false;
        if (i > 0 && option.num * kZoomOptions[i - 1].den <= kZoomOptions[i - 1].num * option.den)
            return false;
    }
    return true;
}

} // namespace detail

// What the menu shows is what the lens does: each caption reads as its fraction, and the list
// rises, which the zoom keys rely on to step to the next zoom.
static_assert(detail::ZoomTableIsConsistent());

// The shapes, in the order of the Shape submenu, which is also the outline's style number.
enum class MenuShape : std::uint8_t {
    Square = imaging::kSquare,
    Circle = imaging::kCircle,
    RoundSquare = imaging::kRoundSquare,
    Diamond = imaging::kDiamond,
};

struct ShapeOption {
    MenuShape shape;
    const char* item;
    const char* caption;
    // The settings file's and lupix-render's word.
    const char* word;
};

inline constexpr ShapeOption kShapeOptions[] = {
    { MenuShape::Square, "Square1", "Square", "square" },
    { MenuShape::Circle, "Circle1", "Circle", "circle" },
    { MenuShape::RoundSquare, "Roundsquare1", "Roundsquare", "roundsquare" },
    { MenuShape::Diamond, "Diamond1", "Diamond", "diamond" },
};

constexpr const ShapeOption& OptionOf(MenuShape shape) { return kShapeOptions[static_cast<std::size_t>(shape)]; }

enum class QuarterTurn : std::uint8_t { None, Clockwise, Counterclockwise };

struct TurnOption {
    QuarterTurn turn;
    const char* item;
    const char* caption;
    const char* settingsWord;
    // lupix-render's --rotate takes the short words.
    const char* renderWord;
};

inline constexpr TurnOption kTurnOptions[] = {
    { QuarterTurn::None, "DontRotate", "&Don't Rotate", "none", "none" },
    { QuarterTurn::Clockwise, "RotateClockwise1", "&Rotate Clockwise", "clockwise", "cw" },
    { QuarterTurn::Counterclockwise, "RotateCounterclockwise1", "Rotate &Counterclockwise", "counterclockwise", "ccw" },
};

constexpr const TurnOption& OptionOf(QuarterTurn turn) { return kTurnOptions[static_cast<std::size_t>(turn)]; }

// The options that are on or off, each a check item of the menu.
enum class LensFlag : std::uint8_t {
    Smooth,
    Frame,
    Grid,
    Spotlight,
    Invert,
    Grayscale,
    FlipHorizontally,
    FlipVertically,
    PermaMode,
};

struct FlagOption {
    LensFlag flag;
    const char* item;
    const char* caption;
    // The settings file's key; its words are kFlagWords.
    const char* settingsKey;
    // The lupix-render argument that turns the option from its start value to the other one;
    // nullptr when lupix-render draws no such thing.
    const char* renderArgument;
    // What the option's key does while the lens is up, and the key: a letter, as Qt's key
    // codes and X's keysyms name the letter keys. Nothing when the option has no key.
    std::optional<LensControl> control;
    char key;
};

inline constexpr FlagOption kFlagOptions[] = {
    { LensFlag::Smooth, "Smooth1", "&Smooth", "Smooth", "--smooth", LensControl::Smooth, 'S' },
    { LensFlag::Frame, "Frame1", "F&rame", "Frame", "--no-frame", LensControl::Frame, 'F' },
    { LensFlag::Grid, "Grid1", "&Grid", "Grid", "--grid", LensControl::Grid, 'G' },
    // D for dim: S is Smooth's.
    { LensFlag::Spotlight, "Spotlight1", "Spotlight", "Spotlight", "--spotlight", LensControl::Spotlight, 'D' },
    { LensFlag::Invert, "InvertColors1", "&Invert Colors", "InvertColors", "--invert", LensControl::Invert, 'I' },
    { LensFlag::Grayscale, "Grayscale1", "&Grayscale", "Grayscale", "--grayscale", std::nullopt, 0 },
    { LensFlag::FlipHorizontally, "FlipHorizontally1", "&Horizontally", "FlipHorizontally", "--flip-h", std::nullopt,
        0 },
    { LensFlag::FlipVertically, "FlipVertically1", "&Vertically", "FlipVertically", "--flip-v", std::nullopt, 0 },
    // A release leaves the lens on the screen: nothing lupix-render draws differently.
    { LensFlag::PermaMode, "PermaMode1", "&PermaMode", "PermaMode", nullptr, std::nullopt, 0 },
};

constexpr const FlagOption& OptionOf(LensFlag flag) { return kFlagOptions[static_cast<std::size_t>(flag)]; }

// The settings file's words for off and on.
inline constexpr const char* kFlagWords[] = { "false", "true" };

// The row of an option table whose menu item has that name; nullptr when none has.
template <typename Option, std::size_t count>
constexpr const Option* OptionOfItem(const Option (&table)[count], std::string_view item)
{
    for (const Option& option : table)
        if (item == option.item)
            return &option;
    return nullptr;
}

static_assert(OptionOfItem(kZoomOptions, "N151")->zoom == MenuZoom::OneAndAHalf);
static_assert(OptionOfItem(kShapeOptions, "Roundsquare1")->shape == MenuShape::RoundSquare);
static_assert(OptionOfItem(kTurnOptions, "Zoomfactor1") == nullptr);

// OptionOf looks an option up by its place in its table.
static_assert([] {
    for (std::size_t i = 0; i < std::size(kShapeOptions); ++i)
        if (static_cast<std::size_t>(kShapeOptions[i].shape) != i)
            return false;
    for (std::size_t i = 0; i < std::size(kTurnOptions); ++i)
        if (static_cast<std::size_t>(kTurnOptions[i].turn) != i)
            return false;
    for (std::size_t i = 0; i < std::size(kFlagOptions); ++i)
        if (static_cast<std::size_t>(kFlagOptions[i].flag) != i)
            return false;
    return true;
}());

} // namespace lupix::lens
