// The settings file: any bytes as the file's contents, read through SettingsFile (our own INI
// reader, no more than its cap) and the rules of each value. Whatever the file holds, every value
// read is one the menu or the size field could have set, what was ignored fits on one line, each
// text read is written by IniText so that it reads back the same, the state reads back unchanged
// from what would be written for it, and the form takes it.
#include "desktop/SettingsFile.h"
#include "desktop/ShortcutText.h"
#include "imaging/DrawingObjects.h"
#include "lens/KORAzoomform.h"
#include "settings/IniReading.h"
#include "settings/IniText.h"
#include "settings/SettingsText.h"
#include "support/Require.h"
#include "support/ScratchDirectory.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace {

using fuzzing::Require;
using namespace lupix::components;
using namespace lupix::imaging;
using namespace lupix::lens;
using namespace lupix::desktop;
using namespace lupix::settings;

void RequireValid(const RememberedState& state)
{
    const LensSettings& lens = state.lens;
    static constexpr std::pair<int, int> kZooms[] = { { 1, 4 }, { 1, 2 }, { 1, 1 }, { 3, 2 }, { 2, 1 }, { 3, 1 },
        { 4, 1 }, { 8, 1 }, { 16, 1 }, { 32, 1 }, { 64, 1 } };
    Require(std::find(std::begin(kZooms), std::end(kZooms), std::pair<int, int> { ZoomNumOf(lens), ZoomDenOf(lens) })
            != std::end(kZooms),
        "a zoom the menu does not offer");
    Require(lens.LensSize >= 1 && lens.LensSize <= 999, "a size the size field does not take");
    Require(ShapeIndexOf(lens) <= kDiamond, "a shape that does not exist");
    Require(RasterOpOf(lens) == lupix::raster::SRCCOPY || RasterOpOf(lens) == lupix::raster::NOTSRCCOPY,
        "a raster operation of no item");
    Require((FlipXOf(lens) == 1 || FlipXOf(lens) == -1) && (FlipYOf(lens) == 1 || FlipYOf(lens) == -1),
        "a flip that is no mirror");
    Require(static_cast<int>(lens.Turn) <= static_cast<int>(QuarterTurn::Counterclockwise), "a turn of no item");
    Require(state.shortcut.empty() || ShortcutTextValid(state.shortcut), "a shortcut Qt does not take");
    Require(!state.place
            || (state.place->x >= INT16_MIN && state.place->x <= INT16_MAX && state.place->y >= INT16_MIN
                && state.place->y <= INT16_MAX),
        "a place outside X's coordinates");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Nothing is kept between reads, so one name serves every run.
    fuzzing::ScratchFiles files;
    const SettingsFile::Contents contents = SettingsFile(files.Write("Lupix.conf", data, size)).Read();
    Require(contents.text.empty() || size <= SettingsFile::kLargestFile, "a file above the cap was read");
    for (const auto& [key, text] : contents.text) {
        const IniReading again = ReadIni(IniText({ { "Shortcut", text } }));
        Require(!again.linesThatAreNoSettings && again.text == SettingsText { { "Shortcut", text } },
            "a text read did not read back as IniText wrote it");
    }

    SettingsReading reading = ReadSettingsText(contents.text, ShortcutTextValid);
    RequireValid(reading.state);
    reading.ignored.insert(reading.ignored.begin(), contents.problems.begin(), contents.problems.end());
    // The path the program names, not the scratch file's, whose directory has another name in
    // every process: the runs of two passes stay alike.
    const std::string line = IgnoredSettingsLine("/home/ann/.config/Lupix/Lupix.conf", reading.ignored);
    Require(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos, "the line broke in two");
    Require(line.size() <= 1000, "the line is too long to read");

    const SettingsReading again = ReadSettingsText(WriteSettingsText(reading.state), ShortcutTextValid);
    Require(again.ignored.empty(), "what was written for a state was not all read back");
    Require(again.state == reading.state, "a state did not read back as written");

    // With the parallelogram transfer or without, as start-up finds it.
    const ScopedTransfer transfer(size % 2 == 0);
    TKORAzoomform form;
    form.ApplySettings(reading.state.lens);
    LensSettings expected = reading.state.lens;
    if (!PlgBltAvailable)
        expected.Turn = QuarterTurn::None;
    Require(form.Settings() == expected, "the form did not take the settings read");
    Require(form.Edit1.fontColor == clBlack, "the size field refused the size read");
    return 0;
}
