// SmoothStretch from random sources of every format, rectangles inside, across and outside the
// source (empty, one pixel, inverted) and random destinations, the source and the destination
// sometimes one bitmap. It must never throw; every instruction set must give the same bytes;
// a failure must leave the destination as promised; a rectangle of the destination's own size
// must copy it; and the parts outside the source must read exactly as black ones.
#include "imaging/SmoothStretch.h"
#include "support/FuzzInput.h"
#include "support/RandomBitmap.h"
#include "support/Require.h"
#include "support/TransferModel.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace fuzzing;

constexpr int kMaxSourceSide = 2000;
constexpr std::int64_t kMaxSourcePixels = 1 << 15;
constexpr int kMaxDestinationSide = 400;
constexpr std::int64_t kMaxDestinationPixels = 1 << 15;
// A rectangle reaching outside the source is first copied into a bitmap of its own size; the
// fuzzer keeps that bitmap small so that memory stays within libFuzzer's limit.
constexpr std::int64_t kMaxCopiedPixels = 1 << 20;

struct Outcome {
    bool ok = false;
    std::string failure;
    lupix::raster::Bitmap destination;
};

Outcome Run(const lupix::raster::Bitmap& source, const lupix::raster::Bitmap& destination, bool sameBitmap,
    const lupix::raster::Rect& rect, lupix::imaging::BlendInstructions instructions)
{
    Outcome outcome;
    outcome.destination = destination.Clone();
    const lupix::raster::Bitmap& from = sameBitmap ? outcome.destination : source;
    outcome.ok = lupix::imaging::SmoothStretch(
        from, outcome.destination, rect.left, rect.top, rect.right, rect.bottom, instructions, &outcome.failure);
    return outcome;
}

bool SameResult(const Outcome& a, const Outcome& b)
{
    return a.ok == b.ok && a.failure == b.failure && SameBytes(a.destination, b.destination);
}

// The source with `margin` black pixels (index 0) all round, same format and colour table.
lupix::raster::Bitmap WithBlackMargin(const lupix::raster::Bitmap& source, int margin)
{
    lupix::raster::Bitmap framed(
        source.Width() + 2 * margin, source.Height() + 2 * margin, source.Format(), source.Order());
    framed.MutableColorTable() = source.ColorTable();
    const std::size_t bytes = VisibleRowBytes(source);
    const int pixelBytes = lupix::raster::BytesPerPixel(source.Format());
    for (int y = 0; y < source.Height() && bytes > 0; ++y)
        std::memcpy(framed.ScanLine(y + margin) + margin * pixelBytes, source.ScanLine(y), bytes);
    return framed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const lupix::raster::Bitmap source = RandomBitmap(input, kMaxSourceSide, kMaxSourcePixels);
    const bool sameBitmap = input.ConsumeIntegralInRange(0, 7) == 0;
    // The destination mostly has the source's format already, as in the program: taking another
    // format converts every pixel, and to 8 bits that is slow.
    const lupix::raster::PixelFormat destinationFormat
        = input.ConsumeIntegralInRange(0, 3) == 0 ? RandomFormat(input) : source.Format();
    const lupix::raster::Bitmap destination = sameBitmap
        ? source.Clone()
        : RandomBitmapOf(input, destinationFormat, kMaxDestinationSide, kMaxDestinationPixels);
    const int sw = source.Width();
    const int sh = source.Height();

    lupix::raster::Rect rect;
    rect.left = Coordinate(input, -8, std::int64_t { sw } + 8);
    rect.top = Coordinate(input, -8, std::int64_t { sh } + 8);
    switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0: // the destination's own size, where the stretch is a copy
        rect.right = Pin(std::int64_t { rect.left } + destination.Width());
        rect.bottom = Pin(std::int64_t { rect.top } + destination.Height());
        break;
    case 1: // anywhere
        rect.right = input.ConsumeIntegral<int>();
        rect.bottom = input.ConsumeIntegral<int>();
        break;
    default:
        rect.right = Pin(std::int64_t { rect.left } + input.ConsumeIntegralInRange(-3, 600));
        rect.bottom = Pin(std::int64_t { rect.top } + input.ConsumeIntegralInRange(-3, 600));
        break;
    }
    const std::int64_t width = rect.Width();
    const std::int64_t height = rect.Height();
    const bool inside
        = rect.left >= 0 && rect.top >= 0 && rect.right <= sw && rect.bottom <= sh && width >= 0 && height >= 0;
    const bool copied = !inside && width >= 0 && height >= 0 && width <= lupix::raster::Bitmap::kMaxDimension
        && height <= lupix::raster::Bitmap::kMaxDimension;
    if (copied && width * height > kMaxCopiedPixels)
        return 0;

    const auto instructionSets = lupix::imaging::AvailableBlendInstructions();
    Require(!instructionSets.empty() && instructionSets.front() == lupix::imaging::BlendInstructions::Portable,
        "the portable loops are not available");
    const Outcome result = Run(source, destination, sameBitmap, rect, instructionSets.front());
    for (std::size_t i = 1; i < instructionSets.size(); ++i)
        Require(SameResult(result, Run(source, destination, sameBitmap, rect, instructionSets[i])),
            "two instruction sets gave different results");
    // One bitmap for source and destination reads as a copy of it would.
    if (sameBitmap)
        Require(SameResult(result, Run(source, destination, false, rect, instructionSets.front())),
            "resampling a bitmap onto itself differs from resampling a copy");

    const lupix::raster::Bitmap& out = result.destination;
    Require(out.Width() == destination.Width() && out.Height() == destination.Height(),
        "SmoothStretch changed the destination's size");
    Require(result.ok == result.failure.empty(), "SmoothStretch failed without a reason or gave one with success");
    if (width < 2 || height < 2) {
        Require(!result.ok && SameBytes(out, destination), "a too small rectangle changed the destination");
        return 0;
    }
    const bool resampled = source.Format() != lupix::raster::PixelFormat::Bgrx32;
    if (copied || inside) {
        if (!resampled || (destination.Width() >= 2 && destination.Height() >= 2))
            Require(result.ok, "SmoothStretch failed on a rectangle and destination it can resample");
        else
            Require(!result.ok && result.failure == "Destination bitmap too small",
                "a too small destination gave the wrong failure");
    } else {
        Require(!result.ok, "SmoothStretch resampled a rectangle too large for any bitmap");
        Require(SameBytes(out, destination), "a failed resample changed the destination");
    }
    if (!result.ok)
        return 0;
    Require(out.Format() == source.Format(), "the destination did not take the source's format");
    if (source.Format() == lupix::raster::PixelFormat::Indexed8) {
        const std::size_t copiedEntries = std::min<std::size_t>(source.ColorTable().size(), 256);
        Require(out.ColorTable().size() >= copiedEntries
                && std::equal(
                    source.ColorTable().begin(), source.ColorTable().begin() + copiedEntries, out.ColorTable().begin()),
            "the destination did not take the source's colour table");
    }
    if (!resampled)
        return 0;

    // At the destination's own size every output pixel sits on an input pixel.
    if (inside && width == out.Width() && height == out.Height()) {
        const std::size_t bytes = VisibleRowBytes(out);
        const int pixelBytes = lupix::raster::BytesPerPixel(out.Format());
        for (int y = 0; y < out.Height(); ++y)
            Require(std::memcmp(out.ScanLine(y), source.ScanLine(rect.top + y) + rect.left * pixelBytes, bytes) == 0,
                "a stretch to the same size is not a copy");
    }

    // Outside the source reads black: the same rectangle on a black-framed source gives the same.
    const int margin = 8;
    if (!inside && rect.left >= -margin && rect.top >= -margin && rect.right <= sw + margin
        && rect.bottom <= sh + margin && input.ConsumeBool()) {
        const lupix::raster::Bitmap framed = WithBlackMargin(source, margin);
        lupix::raster::Bitmap framedOut = destination.Clone();
        const bool ok = lupix::imaging::SmoothStretch(framed, framedOut, rect.left + margin, rect.top + margin,
            rect.right + margin, rect.bottom + margin, instructionSets.front());
        Require(ok && SameBytes(framedOut, out), "the part of the rectangle outside the source does not read as black");
    }
    return 0;
}
