// lupix-render's command line. The input is a batch file's text, then a zero byte, then the
// bytes of a snapshot file "a.ppm". Every line is split and parsed on its own; then the whole
// batch runs through RunCommandLine in a scratch directory, when every case it would render
// reads and writes only the scratch files and stays small.
//
// Parsing must say why it refuses and touch nothing then, and accept only complete cases; a
// split line must quote and split back to the same words; a batch must end with the status its
// lines, snapshots and outputs call for, and a picture of the right size.
#include "Ppm.h"
#include "RenderCase.h"
#include "lens/KORAzoomform.h"
#include "support/Require.h"
#include "support/ScratchDirectory.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzzing::Require;

constexpr std::size_t kMaxCases = 4;
constexpr std::size_t kMaxPathPoints = 4;
constexpr std::uint16_t kMaxLensSize = 400;

// The only files a batch may name; the runner puts them in the scratch directory. "b.ppm" is
// a small valid snapshot, "none.ppm" does not exist, and "none/out.ppm" cannot be written.
const std::vector<std::string> kSnapshotNames = { "a.ppm", "b.ppm", "none.ppm" };
const std::vector<std::string> kOutputNames = { "out.ppm", "none/out.ppm" };

bool Named(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The lines std::getline reads.
std::vector<std::string> Lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

std::string Quoted(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "\"" : " \"") + word + "\"";
    return line;
}

bool KnownZoom(int num, int den)
{
    static constexpr int kZooms[][2] = { { 1, 4 }, { 1, 2 }, { 1, 1 }, { 3, 2 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 8, 1 },
        { 16, 1 }, { 32, 1 }, { 64, 1 } };
    for (const auto& zoom : kZooms)
        if (zoom[0] == num && zoom[1] == den)
            return true;
    return false;
}

std::optional<lupix::render::RenderCase> Parse(const std::vector<std::string>& words)
{
    lupix::render::RenderCase result;
    result.snapshotPath = "untouched";
    std::string error;
    if (!lupix::render::ParseArguments(words, result, error)) {
        Require(!error.empty(), "the argument parser refused without a reason");
        Require(result.snapshotPath == "untouched", "a refused command line changed the case");
        return std::nullopt;
    }
    Require(!result.snapshotPath.empty() && !result.outPath.empty() && !result.path.empty(),
        "the argument parser accepted an incomplete case");
    Require(result.lens.LensSize != 0 && KnownZoom(ZoomNumOf(result.lens), ZoomDenOf(result.lens))
            && ShapeIndexOf(result.lens) <= 3,
        "the argument parser accepted a setting the program does not have");
    return result;
}

lupix::raster::Bitmap SmallSnapshot()
{
    lupix::raster::Bitmap snapshot(40, 30, lupix::raster::PixelFormat::Bgrx32);
    for (int y = 0; y < snapshot.Height(); ++y)
        for (int x = 0; x < snapshot.Width(); ++x) {
            std::uint8_t* pixel = snapshot.ScanLine(y) + 4 * x;
            pixel[0] = static_cast<std::uint8_t>(x * 6);
            pixel[1] = static_cast<std::uint8_t>(y * 8);
            pixel[2] = static_cast<std::uint8_t>((x + y) % 2 ? 230 : 20);
            pixel[3] = 0xFF;
        }
    return snapshot;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t zero = bytes.find('\0');
    const std::string_view batch = bytes.substr(0, zero);
    const std::string_view snapshotBytes
        = zero == std::string_view::npos ? std::string_view {} : bytes.substr(zero + 1);

    // Each line alone, and the batch as RunCommandLine will read it, its cases pointed at the
    // scratch files. A case naming any other file, or too costly to draw, keeps the batch from running.
    fuzzing::ScratchFiles files;
    std::map<std::string, std::string> scratchPaths;
    for (const auto& name : kSnapshotNames)
        scratchPaths[name] = files.PathOf(name);
    for (const auto& name : kOutputNames)
        scratchPaths[name] = files.PathOf(name);
    bool runnable = true;
    bool refused = false;
    std::string rewritten;
    std::vector<lupix::render::RenderCase> cases;
    for (const std::string& line : Lines(batch)) {
        std::vector<std::string> words;
        std::string error;
        const bool split = lupix::render::SplitArguments(line, words, error);
        std::optional<lupix::render::RenderCase> parsed;
        if (split) {
            for (const std::string& word : words)
                Require(word.find('"') == std::string::npos, "a split word kept a quote");
            std::vector<std::string> again;
            Require(lupix::render::SplitArguments(Quoted(words), again, error) && again == words,
                "quoted words do not split back to themselves");
            parsed = Parse(words);
        } else {
            Require(!error.empty(), "a line that cannot be split gave no reason");
        }
        const bool comment = split && (words.empty() || words[0][0] == '#');
        if (refused || comment || !parsed) {
            refused = refused || !comment;
            rewritten += line + "\n";
            continue;
        }
        const int size = parsed->lens.LensSize;
        if (!Named(kSnapshotNames, parsed->snapshotPath) || !Named(kOutputNames, parsed->outPath) || size > kMaxLensSize
            || parsed->path.size() > kMaxPathPoints || cases.size() == kMaxCases) {
            runnable = false;
            continue;
        }
        for (std::string& word : words)
            if (scratchPaths.count(word) != 0)
                word = scratchPaths[word];
        rewritten += Quoted(words) + "\n";
        cases.push_back(*parsed);
    }
    if (!runnable)
        return 0;

    files.Write("a.ppm", snapshotBytes.data(), snapshotBytes.size());
    const std::string encoded = lupix::render::EncodePpm(SmallSnapshot());
    files.Write("b.ppm", encoded.data(), encoded.size());
    const std::string batchPath = files.Write("cases.txt", rewritten.data(), rewritten.size());

    lupix::raster::Bitmap aSnapshot;
    std::string error;
    const bool aReadable = lupix::render::ReadPpm(snapshotBytes, aSnapshot, error);
    int expected = 0;
    if (refused) {
        expected = 2;
    } else {
        for (const auto& settings : cases)
            if (settings.snapshotPath == "none.ppm" || (settings.snapshotPath == "a.ppm" && !aReadable))
                expected = 2;
        for (const auto& settings : cases)
            if (expected == 0 && settings.outPath == "none/out.ppm")
                expected = 1;
    }

    std::string errors;
    const std::vector<std::string> arguments = { "--batch", batchPath };
    const int status = lupix::render::RunCommandLine(arguments, errors);
    Require(status == expected, "the batch ended with the wrong status");
    Require((status == 0) == errors.empty(), "the batch's report disagrees with its status");
    if (status != 0 || cases.empty())
        return 0;
    // Every case wrote the same file; the last one's picture is there.
    const auto& last = cases.back();
    lupix::raster::Bitmap picture;
    Require(lupix::render::ReadPpmFile(scratchPaths["out.ppm"], picture, error), "the batch's picture cannot be read");
    const lupix::raster::Bitmap small = SmallSnapshot();
    const lupix::raster::Bitmap& snapshot = last.snapshotPath == "a.ppm" ? aSnapshot : small;
    const int lensSize = last.lens.LensSize;
    if (last.mode == lupix::render::Mode::Perma)
        Require(picture.Width() == lensSize && picture.Height() == lensSize, "a perma picture is not the lens size");
    else
        Require(picture.Width() == snapshot.Width() && picture.Height() == snapshot.Height(),
            "a screen picture is not the snapshot's size");
    return 0;
}
