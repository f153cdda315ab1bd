#include "RenderCase.h"

#include "Ppm.h"
#include "imaging/DrawingObjects.h"
#include "lens/KORAzoomform.h"
#include "lens/LensRenderer.h"

#include <charconv>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace lupix::render {

namespace {

bool ReadInt(std::string_view text, int& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [last, error] = std::from_chars(begin, end, value);
    return !text.empty() && error == std::errc {} && last == end;
}

bool ReadPath(const std::string& text, std::vector<gdi::Point>& path)
{
    path.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(':', start);
        const std::string_view point
            = std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::size_t comma = point.find(',');
        gdi::Point p;
        if (comma == std::string_view::npos || !ReadInt(point.substr(0, comma), p.x)
            || !ReadInt(point.substr(comma + 1), p.y))
            return false;
        path.push_back(p);
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// The zooms the menu offers.
struct Zoom {
    int num;
    int den;
};

constexpr Zoom kMenuZooms[] = {
    { 1, 4 },
    { 1, 2 },
    { 1, 1 },
    { 3, 2 },
    { 2, 1 },
    { 3, 1 },
    { 4, 1 },
    { 8, 1 },
    { 16, 1 },
    { 32, 1 },
    { 64, 1 },
};

const Zoom* FindZoom(int num, int den)
{
    for (const Zoom& zoom : kMenuZooms)
        if (zoom.num == num && zoom.den == den)
            return &zoom;
    return nullptr;
}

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
    RenderCase parsed;
    bool havePath = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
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
            if (!value(parsed.size))
                return false;
            if (!LensSizeFromText(parsed.size)) {
                error = "--size must be a whole number of at least 1, not \"" + parsed.size + "\"";
                return false;
            }
        } else if (option == "--zoom") {
            if (!value(text))
                return false;
            if (!ReadZoom(text, parsed.zoomNum, parsed.zoomDen) || !FindZoom(parsed.zoomNum, parsed.zoomDen)) {
                error = "--zoom must be one of 1/4 1/2 1/1 3/2 2/1 3/1 4/1 8/1 16/1 32/1 64/1, not \"" + text + "\"";
                return false;
            }
        } else if (option == "--shape") {
            if (!value(text))
                return false;
            static const std::map<std::string, std::uint8_t> shapes
                = { { "square", 0 }, { "circle", 1 }, { "roundsquare", 2 }, { "diamond", 3 } };
            auto found = shapes.find(text);
            if (found == shapes.end()) {
                error = "--shape must be square, circle, roundsquare or diamond, not \"" + text + "\"";
                return false;
            }
            parsed.shape = found->second;
        } else if (option == "--rotate") {
            if (!value(text))
                return false;
            if (text == "none")
                parsed.rotation = Rotation::None;
            else if (text == "cw")
                parsed.rotation = Rotation::Clockwise;
            else if (text == "ccw")
                parsed.rotation = Rotation::Counterclockwise;
            else {
                error = "--rotate must be none, cw or ccw, not \"" + text + "\"";
                return false;
            }
        } else if (option == "--smooth") {
            parsed.smooth = true;
        } else if (option == "--no-frame") {
            parsed.frame = false;
        } else if (option == "--grid") {
            parsed.grid = true;
        } else if (option == "--invert") {
            parsed.invert = true;
        } else if (option == "--grayscale") {
            parsed.grayscale = true;
        } else if (option == "--flip-h") {
            parsed.flipHorizontally = true;
        } else if (option == "--flip-v") {
            parsed.flipVertically = true;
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

bool SplitArguments(const std::string& line, std::vector<std::string>& arguments, std::string& error)
{
    arguments.clear();
    std::string current;
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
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

namespace {

// The lens options a case names; the parser has checked that they are ones the menu offers.
LensSettings LensSettingsOf(const RenderCase& c)
{
    LensSettings lens;
    lens.LensSize = LensSizeFromText(c.size).value_or(lens.LensSize);
    lens.ZoomNum = static_cast<std::uint8_t>(c.zoomNum);
    lens.ZoomDen = static_cast<std::uint8_t>(c.zoomDen);
    lens.ShapeIndex = c.shape;
    lens.Smooth = c.smooth;
    lens.Frame = c.frame;
    lens.Grid = c.grid;
    lens.RasterOp = c.invert ? gdi::NOTSRCCOPY : gdi::SRCCOPY;
    lens.Grayscale = c.grayscale;
    lens.FlipX = c.flipHorizontally ? -1 : 1;
    lens.FlipY = c.flipVertically ? -1 : 1;
    lens.Turn = c.rotation == Rotation::Clockwise  ? QuarterTurn::Clockwise
        : c.rotation == Rotation::Counterclockwise ? QuarterTurn::Counterclockwise
                                                   : QuarterTurn::None;
    return lens;
}

} // namespace

bool Render(const RenderCase& settings, const gdi::Bitmap& snapshot, gdi::Bitmap& output, std::string& error)
{
    ScopedTransfer transfer(settings.transfer);
    try {
        const LensSettings lens = LensSettingsOf(settings);
        LensRenderer renderer(FoundTransfer());
        gdi::Bitmap screen = snapshot.Clone();
        gdi::Surface surface(screen);
        for (const gdi::Point& p : settings.path)
            renderer.DrawLens(lens, snapshot, p, surface);
        if (settings.mode == Mode::Perma) {
            output = renderer.PaintPermaSurface(lens, snapshot);
            return true;
        }
        if (settings.restore)
            renderer.RestoreScreen(snapshot, surface);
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
        for (int number = 1; std::getline(file, line); ++number) {
            std::vector<std::string> words;
            std::string error;
            const std::string where = arguments[1] + ":" + std::to_string(number);
            if (!SplitArguments(line, words, error)) {
                errors = "lupix-render: " + where + ": " + error + "\n";
                return 2;
            }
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
    std::map<std::string, gdi::Bitmap> snapshots;
    for (const auto& [settings, where] : cases) {
        if (snapshots.count(settings.snapshotPath) != 0)
            continue;
        gdi::Bitmap image;
        std::string error;
        if (!ReadPpmFile(settings.snapshotPath, image, error)) {
            errors = "lupix-render: " + where + error + "\n";
            return 2;
        }
        snapshots.emplace(settings.snapshotPath, std::move(image));
    }
    for (const auto& [settings, where] : cases) {
        gdi::Bitmap output;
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
