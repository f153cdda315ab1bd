/*
 * Turns lupix-render's arguments into cases and the cases into PPM pictures. RunCommandLine takes
 * one case straight from the arguments or one per line of a batch file, cut into words by
 * SplitArguments, and ParseArguments checks each. Parsing and loading of snapshots end before the
 * first case is rendered, so a bad argument or unreadable image leaves no output behind.
 * LensArguments and ScaleArgument go the other way and write settings as arguments, so a change to
 * an option's spelling concerns both directions.
 */
#include "RenderCase.h"

#include "Ppm.h"
#include "imaging/DrawingObjects.h"
#include "lens/KORAzoomform.h"
#include "lens/LensRenderer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

namespace lupix::render {

namespace {

// The number must fill the whole text: "12x", " 12" and "+12" are refused, "-12" is read. `value`
// may be changed even when this returns false, as "12x" stores 12 first.
bool ReadInt(std::string_view text, int& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [last, error] = std::from_chars(begin, end, value);
    return !text.empty() && error == std::errc {} && last == end;
}

// Takes "10,20:30,40" as two points. An empty text or a stray colon, as in "1,2:", leaves a piece
// without a comma and fails, so a path that was read has at least one point.
bool ReadPath(const std::string& text, std::vector<raster::Point>& path)
{
    path.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(':', start);
        const std::string_view point
            = std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::size_t comma = point.find(',');
        raster::Point p;
        if (comma == std::string_view::npos || !ReadInt(point.substr(0, comma), p.x)
            || !ReadInt(point.substr(comma + 1), p.y))
            return false;
        path.push_back(p);
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// The words of a table's options, joined as a message lists them: "a, b or c".
template <typename Option, std::size_t count, typename Word>
std::string Choices(const Option (&options)[count], Word word, const char* between, const char* last)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += (i == 0 ? "" : i + 1 == count ? last : between) + word(options[i]);
    return text;
}

std::string ZoomText(const lens::ZoomOption& zoom) { return std::to_string(zoom.num) + "/" + std::to_string(zoom.den); }

// The option an argument turns from its start value; nullptr when it is no such argument.
const lens::FlagOption* FlagArgument(const std::string& argument)
{
    // Options without an argument hold nullptr, and comparing a std::string with that is
    // undefined, so the null test must come first.
    for (const lens::FlagOption& option : lens::kFlagOptions)
        if (option.renderArgument != nullptr && argument == option.renderArgument)
            return &option;
    return nullptr;
}

// A zoom without a slash is a whole number: "2" gives 2 over 1, "1/4" gives 1 over 4. Whether the
// menu has such a zoom is left to MenuZoomOf.
bool ReadZoom(const std::string& text, int& num, int& den)
{
    const std::size_t slash = text.find('/');
    const std::string_view view(text);
    if (slash == std::string::npos) {
        den = 1;
        return ReadInt(view, num);
    }
    return ReadInt(view.substr(0, slash), num) && ReadInt(view.substr(slash + 1), den);
}

} // namespace

bool ParseArguments(std::span<const std::string> arguments, RenderCase& result, std::string& error)
{
    // Filled apart from `result`, which is replaced only once everything has been checked, so a
    // failed call leaves the caller's case as it was.
    RenderCase parsed;
    bool havePath = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Takes the next argument as the option's value and moves `i` onto it, so the loop does
        // not see it as an option. The value is not looked at: in "--snapshot --out" the
        // snapshot's path becomes "--out".
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = option + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (option == "--snapshot") {
            if (!value(parsed.snapshotPath))
                return false;
        } else if (option == "--out") {
            if (!value(parsed.outPath))
                return false;
        } else if (option == "--mode") {
            if (!value(text))
                return false;
            if (text == "screen")
                parsed.mode = Mode::Screen;
            else if (text == "perma")
                parsed.mode = Mode::Perma;
            else {
                error = "--mode must be screen or perma, not \"" + text + "\"";
                return false;
            }
        } else if (option == "--path") {
            if (!value(text))
                return false;
            if (!ReadPath(text, parsed.path)) {
                error = "--path must be X,Y[:X,Y...] with whole numbers, not \"" + text + "\"";
                return false;
            }
            havePath = true;
        } else if (option == "--restore") {
            parsed.restore = true;
        } else if (option == "--size") {
            if (!value(text))
                return false;
            const std::optional<std::uint16_t> size = lens::LensSizeFromText(text);
            if (!size) {
                error = "--size must be a whole number of at least 1, not \"" + text + "\"";
                return false;
            }
            parsed.lens.LensSize = *size;
        } else if (option == "--scale") {
            if (!value(text))
                return false;
            double ratio = 0;
            const char* end = text.data() + text.size();
            const auto [last, failure] = std::from_chars(text.data(), end, ratio);
            // from_chars also reads "nan" and "inf". Written as !(ratio > 0), the test refuses
            // NaN, which ratio <= 0 would let through; infinity fails the upper limit.
            if (text.empty() || failure != std::errc {} || last != end || !(ratio > 0)
                || ratio * lens::DeviceScale::kDenominator > lens::DeviceScale::kLargest) {
                error = "--scale must be a number above 0 and at most "
                    + std::to_string(lens::DeviceScale::kLargest / lens::DeviceScale::kDenominator) + ", not \"" + text
                    + "\"";
                return false;
            }
            parsed.scale = lens::DeviceScale::OfRatio(ratio);
        } else if (option == "--zoom") {
            if (!value(text))
                return false;
            int num = 0;
            int den = 0;
            const std::optional<lens::MenuZoom> zoom
                = ReadZoom(text, num, den) ? lens::MenuZoomOf(num, den) : std::nullopt;
            if (!zoom) {
                error = "--zoom must be one of " + Choices(lens::kZoomOptions, ZoomText, " ", " ") + ", not \"" + text
                    + "\"";
                return false;
            }
            parsed.lens.Zoom = *zoom;
        } else if (option == "--shape") {
            if (!value(text))
                return false;
            const auto found = std::find_if(std::begin(lens::kShapeOptions), std::end(lens::kShapeOptions),
                [&text](const lens::ShapeOption& shape) { return text == shape.word; });
            if (found == std::end(lens::kShapeOptions)) {
                auto word = [](const lens::ShapeOption& shape) { return std::string(shape.word); };
                error
                    = "--shape must be " + Choices(lens::kShapeOptions, word, ", ", " or ") + ", not \"" + text + "\"";
                return false;
            }
            parsed.lens.Shape = found->shape;
        } else if (option == "--rotate") {
            if (!value(text))
                return false;
            const auto found = std::find_if(std::begin(lens::kTurnOptions), std::end(lens::kTurnOptions),
                [&text](const lens::TurnOption& turn) { return text == turn.renderWord; });
            if (found == std::end(lens::kTurnOptions)) {
                auto word = [](const lens::TurnOption& turn) { return std::string(turn.renderWord); };
                error
                    = "--rotate must be " + Choices(lens::kTurnOptions, word, ", ", " or ") + ", not \"" + text + "\"";
                return false;
            }
            parsed.lens.Turn = found->turn;
        } else if (const lens::FlagOption* flag = FlagArgument(option)) {
            bool lens::LensSettings::*const member = lens::FlagMember(flag->flag);
            // Set to the opposite of the start value, not of the current one, so giving a flag
            // twice is the same as giving it once.
            parsed.lens.*member = !(lens::LensSettings {}.*member);
        } else if (option == "--no-plgblt") {
            parsed.transfer = false;
        } else {
            error = "unknown argument \"" + option + "\"";
            return false;
        }
    }
    if (parsed.snapshotPath.empty()) {
        error = "--snapshot is missing";
        return false;
    }
    if (parsed.outPath.empty()) {
        error = "--out is missing";
        return false;
    }
    if (!havePath) {
        error = "--path is missing";
        return false;
    }
    result = std::move(parsed);
    return true;
}

// Quotes switch the keeping of blanks on and off anywhere in a word and are dropped: a"b c"d
// becomes ab cd. There is no escape for a quote character itself.
bool SplitArguments(const std::string& line, std::vector<std::string>& arguments, std::string& error)
{
    arguments.clear();
    std::string current;
    bool inWord = false;
    bool quoted = false;
    // A carriage return counts as a blank, since getline cuts at the line feed and may leave one
    // at the end.
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            // A quote already starts a word, so "" gives an empty argument rather than none.
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (inWord)
                arguments.push_back(current);
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (quoted) {
        error = "a quote is not closed";
        return false;
    }
    if (inWord)
        arguments.push_back(current);
    return true;
}

// Size, zoom and shape are always written, flags only where they differ from a fresh LensSettings,
// which is what ParseArguments starts from. A flag without a render argument cannot be expressed
// and is left out.
std::string LensArguments(const lens::LensSettings& lens)
{
    std::string arguments = " --size " + std::to_string(lens.LensSize) + " --zoom "
        + ZoomText(lens::OptionOf(lens.Zoom)) + " --shape " + lens::OptionOf(lens.Shape).word;
    for (const lens::FlagOption& option : lens::kFlagOptions) {
        bool lens::LensSettings::*const member = lens::FlagMember(option.flag);
        if (option.renderArgument != nullptr && lens.*member != lens::LensSettings {}.*member)
            arguments += std::string(" ") + option.renderArgument;
    }
    if (lens.Turn != lens::QuarterTurn::None)
        arguments += std::string(" --rotate ") + lens::OptionOf(lens.Turn).renderWord;
    return arguments;
}

std::string ScaleArgument(lens::DeviceScale scale)
{
    if (scale.IsOne())
        return {};
    std::array<char, 32> text {};
    // to_chars writes a decimal point whatever the locale, as from_chars in ParseArguments
    // expects, and the fewest digits that read back as the same number: 1.5, not 1.500000.
    const auto [end, failure] = std::to_chars(text.data(), text.data() + text.size(), scale.Ratio());
    return " --scale " + std::string(text.data(), failure == std::errc {} ? end : text.data());
}

bool Render(const RenderCase& settings, const raster::Bitmap& snapshot, raster::Bitmap& output, std::string& error)
{
    // Declared outside the try so that it lives for the whole call, from the FoundTransfer below
    // to the last drawing.
    imaging::ScopedTransfer transfer(settings.transfer);
    try {
        const lens::LensSettings lens = lens::DeviceSettings(settings.lens, settings.scale);
        lens::LensRenderer renderer(imaging::FoundTransfer());
        // Frames are drawn into a copy: DrawLens and RestoreScreen are given the untouched
        // snapshot beside the screen, and other cases may start from the same one.
        raster::Bitmap screen = snapshot.Clone();
        raster::Surface surface(screen);
        for (const raster::Point& p : settings.path)
            renderer.DrawLens(lens, snapshot, p, surface);
        if (settings.mode == Mode::Perma) {
            // The perma picture is asked for after the path has been drawn and is given no point
            // itself. The screen drawn so far is dropped, and `restore` has no effect in this
            // mode.
            output = renderer.PaintPermaSurface(lens, snapshot);
            return true;
        }
        if (settings.restore)
            renderer.RestoreScreen(snapshot, surface);
        // `surface` was made on `screen`, so no drawing may follow this move.
        output = std::move(screen);
    } catch (const std::exception& e) {
        error = std::string("cannot render: ") + e.what();
        return false;
    }
    return true;
}

int RunCommandLine(std::span<const std::string> arguments, std::string& errors)
{
    std::vector<std::pair<RenderCase, std::string>> cases; // the case and where it came from
    if (!arguments.empty() && arguments[0] == "--batch") {
        if (arguments.size() != 2) {
            errors = "lupix-render: --batch takes one file and nothing else\n";
            return 2;
        }
        std::ifstream file(arguments[1]);
        if (!file) {
            errors = "lupix-render: cannot read batch file " + arguments[1] + "\n";
            return 2;
        }
        std::string line;
        // Blank and comment lines count too, so the number in a message, as in cases.txt:7, is the
        // line an editor shows.
        for (int number = 1; std::getline(file, line); ++number) {
            std::vector<std::string> words;
            std::string error;
            const std::string where = arguments[1] + ":" + std::to_string(number);
            if (!SplitArguments(line, words, error)) {
                errors = "lupix-render: " + where + ": " + error + "\n";
                return 2;
            }
            // A first word that is empty, from "" in the file, has '\0' at index 0 and goes on to
            // ParseArguments, which refuses it. A comment line has already been split above, so
            // its quotes must be closed as well.
            if (words.empty() || words[0][0] == '#')
                continue;
            RenderCase parsed;
            if (!ParseArguments(words, parsed, error)) {
                errors = "lupix-render: " + where + ": " + error + "\n";
                return 2;
            }
            cases.emplace_back(std::move(parsed), where + ": ");
        }
    } else {
        RenderCase parsed;
        std::string error;
        if (!ParseArguments(arguments, parsed, error)) {
            errors = "lupix-render: " + error + "\n";
            return 2;
        }
        cases.emplace_back(std::move(parsed), "");
    }

    // Every snapshot is read before anything is written.
    std::map<std::string, raster::Bitmap> snapshots;
    // The key is the path as written, so cases that name the same text share one read. An output
    // that overwrites a later case's snapshot does not change what that case draws from.
    for (const auto& [settings, where] : cases) {
        if (snapshots.count(settings.snapshotPath) != 0)
            continue;
        raster::Bitmap image;
        std::string error;
        if (!ReadPpmFile(settings.snapshotPath, image, error)) {
            errors = "lupix-render: " + where + error + "\n";
            return 2;
        }
        snapshots.emplace(settings.snapshotPath, std::move(image));
    }
    // Stops at the first case that fails; pictures written by earlier cases stay. `at` cannot
    // miss, as the loop above loaded each case's snapshot.
    for (const auto& [settings, where] : cases) {
        raster::Bitmap output;
        std::string error;
        if (!Render(settings, snapshots.at(settings.snapshotPath), output, error)
            || !WritePpmFile(settings.outPath, output, error)) {
            errors += "lupix-render: " + where + error + "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace lupix::render
