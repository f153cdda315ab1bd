// The rules of the settings file: which texts each key takes, what a wrong or missing value
// costs, the line that names them, and when the keeper writes.
#include "settings/SettingsText.h"
#include "settings/SettingsKeeper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lupix::lens;
using namespace lupix::settings;

namespace {

// A stand-in for Qt's key sequences: "Ctrl+" and one more letter.
bool TakesCtrlLetter(const std::string& text)
{
    // The size test comes first, so text[5], the one character after the five of "Ctrl+", is
    // within the string. "Ctrl" fails on its size and "Ctrl+m" on its lower-case letter.
    return text.size() == 6 && text.starts_with("Ctrl+") && text[5] >= 'A' && text[5] <= 'Z';
}

// What a start with nothing changed writes, as a file would hold it.
SettingsText DefaultText() { return WriteSettingsText(RememberedState {}); }

// Changes the first entry of the key in place, so the order of the keys stays, and appends one
// when the key is absent. The text is taken by value: calls can be nested, and the caller's text
// is left as it was. It never adds a second entry for a key, so a test that needs a key twice has
// to append it itself.
SettingsText With(SettingsText text, const std::string& key, const std::string& value)
{
    for (auto& [k, v] : text)
        if (k == key) {
            v = value;
            return text;
        }
    text.emplace_back(key, value);
    return text;
}

// Works on its own copy, and takes out every entry of the key, not just the first.
SettingsText Without(SettingsText text, const std::string& key)
{
    std::erase_if(text, [&key](const KeyText& entry) { return entry.first == key; });
    return text;
}

} // namespace

TEST(SettingsText, EachValueIsReadOnItsOwn)
{
    struct Case {
        const char* key;
        const char* text;
        // Nothing: the text is refused, and the default stays.
        std::function<void(RememberedState&)> expected;
    };
    using S = RememberedState;
    const Case cases[] = {
        { "Zoom", "0.25", [](S& s) { s.lens.Zoom = MenuZoom::Quarter; } },
        { "Zoom", "0.5", [](S& s) { s.lens.Zoom = MenuZoom::Half; } },
        { "Zoom", "1.5", [](S& s) { s.lens.Zoom = MenuZoom::OneAndAHalf; } },
        { "Zoom", "64", [](S& s) { s.lens.Zoom = MenuZoom::SixtyFour; } },
        { "Zoom", "7", nullptr },
        { "Zoom", "128", nullptr },
        { "Zoom", "04", nullptr },
        { "Zoom", "2.0", nullptr },
        { "Zoom", "", nullptr },
        { "Size", "1", [](S& s) { s.lens.LensSize = 1; } },
        { "Size", "999", [](S& s) { s.lens.LensSize = 999; } },
        { "Size", "+35", [](S& s) { s.lens.LensSize = 35; } },
        { "Size", "007", [](S& s) { s.lens.LensSize = 7; } },
        { "Size", "0", nullptr },
        { "Size", "1000", nullptr },
        { "Size", "65537", nullptr },
        { "Size", "-5", nullptr },
        { "Size", " 50", nullptr },
        { "Size", "abc", nullptr },
        { "Shape", "circle", [](S& s) { s.lens.Shape = MenuShape::Circle; } },
        { "Shape", "RoundSquare", [](S& s) { s.lens.Shape = MenuShape::RoundSquare; } },
        { "Shape", "diamond", [](S& s) { s.lens.Shape = MenuShape::Diamond; } },
        { "Shape", "hexagon", nullptr },
        { "Shape", "circles", nullptr },
        { "Shape", "1", nullptr },
        { "Smooth", "true", [](S& s) { s.lens.Smooth = true; } },
        { "Frame", "FALSE", [](S& s) { s.lens.Frame = false; } },
        { "Grid", "true", [](S& s) { s.lens.Grid = true; } },
        { "Grid", "yes", nullptr },
        { "Grid", "1", nullptr },
        { "Spotlight", "true", [](S& s) { s.lens.Spotlight = true; } },
        { "Spotlight", "false", [](S&) {} },
        { "Spotlight", "on", nullptr },
        { "InvertColors", "true", [](S& s) { s.lens.Invert = true; } },
        { "Grayscale", "True", [](S& s) { s.lens.Grayscale = true; } },
        { "FlipHorizontally", "true", [](S& s) { s.lens.FlipHorizontally = true; } },
        { "FlipVertically", "true", [](S& s) { s.lens.FlipVertically = true; } },
        { "FlipVertically", "-1", nullptr },
        { "Rotation", "clockwise", [](S& s) { s.lens.Turn = QuarterTurn::Clockwise; } },
        { "Rotation", "counterclockwise", [](S& s) { s.lens.Turn = QuarterTurn::Counterclockwise; } },
        { "Rotation", "none", [](S&) {} },
        { "Rotation", "180", nullptr },
        { "PermaMode", "true", [](S& s) { s.lens.PermaMode = true; } },
        { "Shortcut", "Ctrl+M", [](S& s) { s.shortcut = "Ctrl+M"; } },
        { "Shortcut", "", [](S&) {} },
        { "Shortcut", "Ctrl", nullptr },
        { "WindowLeft", "-20",
            [](S& s) {
                s.place = WindowPlace { -20, 0 };
            } },
        { "WindowLeft", "32767",
            [](S& s) {
                s.place = WindowPlace { 32767, 0 };
            } },
        { "WindowLeft", "32768", nullptr },
        { "WindowLeft", "+5", nullptr },
        { "WindowLeft", "5px", nullptr },
    };
    const SettingsText start = With(With(DefaultText(), "WindowLeft", "0"), "WindowTop", "0");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        // Beside the value under test, another one that is good: it must stay.
        const SettingsReading reading
            = ReadSettingsText(With(With(start, "Grayscale", "true"), c.key, c.text), TakesCtrlLetter);
        RememberedState expected;
        expected.lens.Grayscale = true;
        expected.place = WindowPlace { 0, 0 };
        if (c.expected) {
            c.expected(expected);
            EXPECT_TRUE(reading.ignored.empty()) << reading.ignored.front();
        } else {
            EXPECT_EQ(reading.ignored, (std::vector<std::string> { std::string(c.key) + "=" + c.text }));
            if (std::string(c.key) == "WindowLeft")
                expected.place.reset();
        }
        EXPECT_EQ(reading.state, expected);
    }
}

TEST(SettingsText, MissingAndUnknownKeysAreNamed)
{
    // A file cut short after the size: what came before is kept.
    SettingsText cut;
    for (const KeyText& entry : DefaultText()) {
        cut.push_back(entry);
        if (entry.first == "Size")
            break;
    }
    cut = With(With(cut, "Zoom", "8"), "Size", "120");
    SettingsReading reading = ReadSettingsText(cut, TakesCtrlLetter);
    EXPECT_EQ(ZoomNumOf(reading.state.lens), 8);
    EXPECT_EQ(reading.state.lens.LensSize, 120);
    EXPECT_EQ(reading.ignored,
        (std::vector<std::string> { "Shape (missing)", "Smooth (missing)", "Frame (missing)", "Grid (missing)",
            "InvertColors (missing)", "Grayscale (missing)", "FlipHorizontally (missing)", "FlipVertically (missing)",
            "Rotation (missing)", "PermaMode (missing)" }));

    // The shortcut, the place and Spotlight (which files written before it lack) may be
    // missing: the default shortcut, the designed place, no spotlight.
    for (const char* key : { "Shortcut", "Spotlight" }) {
        SCOPED_TRACE(key);
        RememberedState spotlit;
        spotlit.lens.Spotlight = true;
        reading = ReadSettingsText(Without(WriteSettingsText(spotlit), key), TakesCtrlLetter);
        EXPECT_TRUE(reading.ignored.empty());
        EXPECT_EQ(reading.state.lens.Spotlight, std::string(key) != "Spotlight");
    }
    // Half a place is no place.
    reading = ReadSettingsText(With(DefaultText(), "WindowTop", "40"), TakesCtrlLetter);
    EXPECT_EQ(reading.ignored, (std::vector<std::string> { "WindowLeft (missing)" }));
    EXPECT_FALSE(reading.state.place);

    // Keys of no meaning here, and a key given twice: the last good text counts.
    SettingsText extra = DefaultText();
    extra.emplace_back("Colour", "red");
    extra.emplace_back("Other/Zoom", "4");
    extra.emplace_back("Zoom", "16");
    extra.emplace_back("WindowLeft", "10");
    extra.emplace_back("WindowTop", "20");
    extra.emplace_back("WindowTop", "down");
    reading = ReadSettingsText(extra, TakesCtrlLetter);
    EXPECT_EQ(reading.ignored, (std::vector<std::string> { "Colour=red", "Other/Zoom=4", "WindowTop=down" }));
    EXPECT_EQ(ZoomNumOf(reading.state.lens), 16);
    EXPECT_EQ(reading.state.place, (WindowPlace { 10, 20 }));

    // Without anyone to judge a shortcut, only the default is taken.
    reading = ReadSettingsText(With(DefaultText(), "Shortcut", "Ctrl+M"), nullptr);
    EXPECT_EQ(reading.ignored, (std::vector<std::string> { "Shortcut=Ctrl+M" }));
}

TEST(SettingsText, EveryStateReadsBackAsWritten)
{
    RememberedState state;
    state.lens = { .LensSize = 321,
        .Zoom = MenuZoom::OneAndAHalf,
        .Shape = MenuShape::Diamond,
        .Invert = true,
        .FlipHorizontally = true,
        .Turn = QuarterTurn::Counterclockwise,
        .Smooth = true,
        .Frame = false,
        .Grid = true,
        .Spotlight = true,
        .Grayscale = true,
        .PermaMode = true };
    state.shortcut = "Ctrl+Q";
    state.place = WindowPlace { -300, 2000 };
    const SettingsText text = WriteSettingsText(state);
    std::vector<std::string> keys;
    for (const auto& [key, value] : text)
        keys.push_back(key);
    EXPECT_EQ(keys,
        (std::vector<std::string> { "Zoom", "Size", "Shape", "Smooth", "Frame", "Grid", "Spotlight", "InvertColors",
            "Grayscale", "FlipHorizontally", "FlipVertically", "Rotation", "PermaMode", "Shortcut", "WindowLeft",
            "WindowTop" }));
    EXPECT_EQ(text.front().second, "1.5");
    SettingsReading reading = ReadSettingsText(text, TakesCtrlLetter);
    EXPECT_TRUE(reading.ignored.empty());
    EXPECT_EQ(reading.state, state);

    // Every zoom, shape and turn the menu offers, each with the other flip.
    const std::pair<int, int> zooms[] = { { 1, 4 }, { 1, 2 }, { 1, 1 }, { 3, 2 }, { 2, 1 }, { 3, 1 }, { 4, 1 },
        { 8, 1 }, { 16, 1 }, { 32, 1 }, { 64, 1 } };
    for (std::size_t i = 0; i < std::size(zooms); ++i) {
        state.lens.Zoom = MenuZoomOf(zooms[i].first, zooms[i].second).value();
        state.lens.Shape = static_cast<MenuShape>(i % 4);
        state.lens.Turn = static_cast<QuarterTurn>(i % 3);
        std::swap(state.lens.FlipHorizontally, state.lens.FlipVertically);
        state.place.reset();
        SCOPED_TRACE(i);
        reading = ReadSettingsText(WriteSettingsText(state), TakesCtrlLetter);
        EXPECT_TRUE(reading.ignored.empty());
        EXPECT_EQ(reading.state, state);
    }
}

TEST(SettingsText, OneShortLineNamesWhatWasIgnored)
{
    EXPECT_EQ(IgnoredSettingsLine("/home/ann/.config/Lupix/Lupix.conf", { "Zoom=7", "Shape=hexagon" }),
        "lupix: ignored settings in /home/ann/.config/Lupix/Lupix.conf: Zoom=7, Shape=hexagon");
    // A newline or tab in the path or in an entry would break the message into several lines or
    // columns, so each becomes a question mark. The second entry has 102 characters and is cut to
    // 60, with three dots after it.
    const std::string line = IgnoredSettingsLine("/tmp/a\nb", { "Shape=a\nb\tc", std::string(100, 'x') + "=1" });
    EXPECT_EQ(line, "lupix: ignored settings in /tmp/a?b: Shape=a?b?c, " + std::string(60, 'x') + "...");
    // A cut never splits a character: "é" is two bytes, and the 60th byte starts one.
    EXPECT_EQ(IgnoredSettingsLine("f", { "K=" + std::string(57, 'a') + "é" }),
        "lupix: ignored settings in f: K=" + std::string(57, 'a') + "...");
    // Thirteen entries are three over the ten that are named; the rest are only counted.
    std::vector<std::string> many;
    for (int i = 0; i < 13; ++i)
        many.push_back("K" + std::to_string(i) + "=v");
    EXPECT_EQ(IgnoredSettingsLine("f", many),
        "lupix: ignored settings in f: K0=v, K1=v, K2=v, K3=v, K4=v, K5=v, K6=v, K7=v, K8=v, K9=v and 3 more");
}

namespace {

// Keeps the texts it is given, and fails saves when told to.
struct FakeStorage : SettingsStorage {
    // Counts the attempt before it may fail, so saves includes failed ones. A failed save leaves
    // the earlier text in place.
    bool Save(const SettingsText& text) override
    {
        ++saves;
        if (failing)
            return false;
        kept = text;
        return true;
    }
    void Remove() override { kept.reset(); }

    // Empty before the first successful save and again after Remove, which lets a test tell
    // "nothing kept" from an empty text.
    std::optional<SettingsText> kept;
    int saves = 0;
    bool failing = false;
};

} // namespace

TEST(SettingsKeeper, WritesOnlyWhileRememberingAndOnlyChanges)
{
    FakeStorage storage;
    SettingsKeeper keeper(storage);
    RememberedState state;
    keeper.Update(state);
    state.lens.Grid = true;
    keeper.Update(state);
    EXPECT_EQ(storage.saves, 0) << "nothing is written before the user asks";

    // Start writes at once, without waiting for an update; this is the first save that is counted.
    keeper.Start(state);
    EXPECT_EQ(storage.kept, WriteSettingsText(state));
    keeper.Update(state);
    EXPECT_EQ(storage.saves, 1) << "no change, no write";
    state.place = WindowPlace { 10, 20 };
    keeper.Update(state);
    EXPECT_EQ(storage.saves, 2);
    EXPECT_EQ(storage.kept, WriteSettingsText(state));

    // A save that fails is tried again at the next change, not at every event.
    storage.failing = true;
    state.shortcut = "Ctrl+K";
    // This failed attempt is the third save. The next update brings the same state, so the count
    // stays at 3 although the storage would take it by then.
    keeper.Update(state);
    storage.failing = false;
    keeper.Update(state);
    EXPECT_EQ(storage.saves, 3);
    // The fourth save carries the whole state, so the shortcut that failed to be saved before is
    // written along with the new frame value.
    state.lens.Frame = false;
    keeper.Update(state);
    EXPECT_EQ(storage.saves, 4);
    EXPECT_EQ(storage.kept, WriteSettingsText(state));

    keeper.Stop();
    EXPECT_FALSE(storage.kept) << "forgetting removes what was kept";
    state.lens.Smooth = true;
    keeper.Update(state);
    EXPECT_FALSE(storage.kept);
    EXPECT_FALSE(keeper.Remembering());
}

TEST(SettingsKeeper, ResumesWithoutWritingWhatIsAlreadyKept)
{
    FakeStorage storage;
    SettingsKeeper keeper(storage);
    RememberedState state;
    // Resume with a state tells the keeper what the storage already holds, so an equal update has
    // nothing to write.
    keeper.Resume(state);
    keeper.Update(state);
    EXPECT_EQ(storage.saves, 0);

    // A file that held something wrong is written whole at the first update.
    SettingsKeeper healing(storage);
    // With nullopt the keeper has no kept state to compare with, so even an update with the
    // defaults is written.
    healing.Resume(std::nullopt);
    healing.Update(state);
    EXPECT_EQ(storage.kept, WriteSettingsText(state));
}
