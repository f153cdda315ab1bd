/*
 * Turns key texts into a RememberedState and back by way of one table, kFields, whose entries tie
 * a key to the functions that read and write its value. Reading looks each key up there and lets
 * the entry put its value into a Draft that starts with the defaults, while refused or absent keys
 * are gathered as texts that can later be put into one line. Writing walks the same table, so the
 * order of its entries is the order of the keys written. The window's place stands apart: its
 * halves are read separately, joined after the loop, and written outside the table.
 */
#include "SettingsText.h"

#include "lens/KORAzoomform.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

namespace lupix::settings {

namespace {

// The size field holds three characters.
constexpr std::size_t kSizeFieldLength = 3;

// Only `text` is folded to lower case, so `word` must be lower case already. The folding covers A
// to Z alone and doesn't depend on the locale. Both ends are given to std::equal, so a difference
// in length is a mismatch: "TRUE" matches "true", "true " does not.
bool SameWord(const std::string& text, const char* word)
{
    return std::equal(text.begin(), text.end(), word, word + std::char_traits<char>::length(word),
        [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

// Which of the options the text is the word of, in any letter case; `word` gives an option's.
template <typename Option, std::size_t count, typename Word>
std::optional<std::size_t> WordIndex(const std::string& text, const Option (&options)[count], Word word)
{
    for (std::size_t i = 0; i < count; ++i)
        if (SameWord(text, word(options[i])))
            return i;
    return std::nullopt;
}

// The index in kFlagWords is the value, 0 for false and 1 for true; FlagField's writer relies on
// the same order.
std::optional<bool> FlagValue(const std::string& text)
{
    const std::optional<std::size_t> value = WordIndex(text, lens::kFlagWords, [](const char* word) { return word; });
    if (!value)
        return std::nullopt;
    return *value == 1;
}

// A decimal integer with an optional minus sign and nothing else, within X's coordinates.
std::optional<int> ReadCoordinate(const std::string& text)
{
    std::int32_t value = 0;
    auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that doesn't fit, so "12px" parses as 12 and is
    // refused because `last` falls short of the end. An empty text or a leading '+' or space gives
    // an error. "40000" fits the 32-bit value and is refused by the range.
    if (error != std::errc {} || last != text.data() + text.size() || value < INT16_MIN || value > INT16_MAX)
        return std::nullopt;
    return value;
}

// A state being read: the place's two halves come in separately.
struct Draft {
    RememberedState state;
    // Each half stays empty until a valid coordinate has been read for it.
    std::optional<int> left;
    std::optional<int> top;
};

// Decides only whether an absent key is reported; the default stands in either case.
enum class Presence { Required, Optional };

// One key of the file: how its text is read into a draft (false: not a value of this key) and
// written from a state.
struct Field {
    // Matched exactly, letter case included, unlike the words among the values.
    const char* key;
    Presence presence;
    // A reader that returns false must leave the draft as it was, so that the default, or an
    // earlier good value of the same key, stays.
    bool (*read)(const std::string& text, Draft& draft, const ShortcutCheck& shortcutValid);
    // Null for a key that WriteSettingsText handles itself.
    std::string (*write)(const RememberedState& state);
};

// The flag is a template argument, not a function parameter, so the lambdas capture nothing and
// can convert to Field's plain function pointers.
template <lens::LensFlag flag, Presence presence = Presence::Required> constexpr Field FlagField()
{
    return { lens::OptionOf(flag).settingsKey, presence,
        [](const std::string& text, Draft& draft, const ShortcutCheck&) {
            const std::optional<bool> value = FlagValue(text);
            if (value)
                draft.state.lens.*lens::FlagMember(flag) = *value;
            return value.has_value();
        },
        [](const RememberedState& state) {
            return std::string(lens::kFlagWords[state.lens.*lens::FlagMember(flag) ? 1 : 0]);
        } };
}

template <std::optional<int> Draft::*half> constexpr Field CoordinateField(const char* key)
{
    return { key, Presence::Optional,
        [](const std::string& text, Draft& draft, const ShortcutCheck&) {
            const std::optional<int> coordinate = ReadCoordinate(text);
            if (coordinate)
                draft.*half = coordinate;
            return coordinate.has_value();
        },
        nullptr };
}

const std::array kFields = {
    Field { "Zoom", Presence::Required,
        [](const std::string& text, Draft& draft, const ShortcutCheck&) {
            // The caption has to match to the letter: "2" is taken, "2.0" is not, though the
            // number is the same.
            for (const lens::ZoomOption& zoom : lens::kZoomOptions)
                if (text == zoom.caption) {
                    draft.state.lens.Zoom = zoom.zoom;
                    return true;
                }
            return false;
        },
        [](const RememberedState& state) { return std::string(lens::OptionOf(state.lens.Zoom).caption); } },
    Field { "Size", Presence::Required,
        [](const std::string& text, Draft& draft, const ShortcutCheck&) {
            // The length is checked before the number, so "0050" is refused for its four
            // characters.
            const std::optional<std::uint16_t> size
                = text.size() <= kSizeFieldLength ? lens::LensSizeFromText(text) : std::nullopt;
            if (size)
                draft.state.lens.LensSize = *size;
            return size.has_value();
        },
        [](const RememberedState& state) { return std::to_string(state.lens.LensSize); } },
    Field { "Shape", Presence::Required,
        [](const std::string& text, Draft& draft, const ShortcutCheck&) {
            const std::optional<std::size_t> shape
                = WordIndex(text, lens::kShapeOptions, [](const lens::ShapeOption& option) { return option.word; });
            if (shape)
                draft.state.lens.Shape = lens::kShapeOptions[*shape].shape;
            return shape.has_value();
        },
        [](const RememberedState& state) { return std::string(lens::OptionOf(state.lens.Shape).word); } },
    FlagField<lens::LensFlag::Smooth>(),
    FlagField<lens::LensFlag::Frame>(),
    FlagField<lens::LensFlag::Grid>(),
    // Files written before there was a Spotlight lack it; they mean it off.
    FlagField<lens::LensFlag::Spotlight, Presence::Optional>(),
    FlagField<lens::LensFlag::Invert>(),
    FlagField<lens::LensFlag::Grayscale>(),
    FlagField<lens::LensFlag::FlipHorizontally>(),
    FlagField<lens::LensFlag::FlipVertically>(),
    Field { "Rotation", Presence::Required,
        [](const std::string& text, Draft& draft, const ShortcutCheck&) {
            const std::optional<std::size_t> turn = WordIndex(
                text, lens::kTurnOptions, [](const lens::TurnOption& option) { return option.settingsWord; });
            if (turn)
                draft.state.lens.Turn = lens::kTurnOptions[*turn].turn;
            return turn.has_value();
        },
        [](const RememberedState& state) { return std::string(lens::OptionOf(state.lens.Turn).settingsWord); } },
    FlagField<lens::LensFlag::PermaMode>(),
    Field { "Shortcut", Presence::Optional,
        [](const std::string& text, Draft& draft, const ShortcutCheck& shortcutValid) {
            // An empty text is accepted without asking. When no check was passed in, every other
            // text is refused.
            if (!text.empty() && !(shortcutValid && shortcutValid(text)))
                return false;
            draft.state.shortcut = text;
            return true;
        },
        [](const RememberedState& state) { return state.shortcut; } },
    // The place is written as a whole, by WriteSettingsText.
    CoordinateField<&Draft::left>("WindowLeft"),
    CoordinateField<&Draft::top>("WindowTop"),
};

const Field* FieldNamed(const std::string& key)
{
    for (const Field& field : kFields)
        if (key == field.key)
            return &field;
    return nullptr;
}

// At most this many things are named in the line, each cut to this many bytes.
constexpr std::size_t kMostNamed = 10;
// Counted without the "..." that Shortened adds, so a cut text takes up to 63 bytes.
constexpr std::size_t kLongestNamed = 60;

// Control characters as '?', so that the text cannot break the line.
std::string Printable(std::string text)
{
    // Without the cast, bytes of 0x80 and above would be negative where char is signed, and every
    // non-ASCII letter would turn into '?'.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return text;
}

std::string Shortened(std::string text)
{
    if (text.size() <= kLongestNamed)
        return text;
    // text[end] is the first byte to be dropped. If a two-byte character sits at 59 and 60, byte
    // 60 is a continuation, so `end` moves to 59 and the whole character goes.
    std::size_t end = kLongestNamed;
    // Never in the middle of a UTF-8 sequence.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + "...";
}

} // namespace

SettingsReading ReadSettingsText(const SettingsText& text, const ShortcutCheck& shortcutValid)
{
    Draft draft;
    SettingsReading reading;
    // Holds known keys even when their value was refused, so a bad "Zoom=7" isn't also reported as
    // missing.
    std::vector<const Field*> found;
    for (const auto& [key, value] : text) {
        const Field* field = FieldNamed(key);
        if (field != nullptr)
            found.push_back(field);
        if (field == nullptr || !field->read(value, draft, shortcutValid))
            reading.ignored.push_back(key + "=" + value);
    }
    auto present = [&found](const char* key) {
        return std::any_of(found.begin(), found.end(), [key](const Field* field) { return field->key == key; });
    };
    for (const Field& field : kFields)
        if (field.presence == Presence::Required && !present(field.key))
            reading.ignored.push_back(std::string(field.key) + " (missing)");
    // The place is both halves or none: one alone is a place cut in half.
    const bool leftGiven = present("WindowLeft");
    const bool topGiven = present("WindowTop");
    if (leftGiven != topGiven)
        reading.ignored.push_back(std::string(leftGiven ? "WindowTop" : "WindowLeft") + " (missing)");
    // Goes by the values read, not by the keys present: a left of 100 with a top of 99999 leaves
    // the place unset.
    if (draft.left && draft.top)
        draft.state.place = WindowPlace { *draft.left, *draft.top };
    reading.state = draft.state;
    return reading;
}

SettingsText WriteSettingsText(const RememberedState& state)
{
    SettingsText text;
    for (const Field& field : kFields)
        if (field.write != nullptr)
            text.emplace_back(field.key, field.write(state));
    if (state.place) {
        text.emplace_back("WindowLeft", std::to_string(state.place->x));
        text.emplace_back("WindowTop", std::to_string(state.place->y));
    }
    return text;
}

std::string IgnoredSettingsLine(const std::string& path, const std::vector<std::string>& ignored)
{
    std::string line = "lupix: ignored settings in " + Printable(path) + ":";
    // With twelve entries, ten are named and " and 2 more" follows. The path is made printable but
    // not cut.
    for (std::size_t i = 0; i < ignored.size() && i < kMostNamed; ++i)
        line += (i == 0 ? " " : ", ") + Printable(Shortened(ignored[i]));
    if (ignored.size() > kMostNamed)
        line += " and " + std::to_string(ignored.size() - kMostNamed) + " more";
    return line;
}

} // namespace lupix::settings
