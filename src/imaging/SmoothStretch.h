#pragma once

#include "raster/Bitmap.h"
#include "raster/ShufflePlan.h"

#include <cstdint>
#include <string>
#include <vector>

// Smooth magnification: corner-aligned linear interpolation of a rectangle of one bitmap onto
// the whole of another, first across and then down.
//
// The arithmetic is 32-bit float throughout, and every product and sum is formed exactly and
// rounded to float once when it is stored. The results are therefore the same bytes on every
// machine and for every code path, vectorised or not, and can be pinned by tests.
namespace lupix::imaging {

// One input of an output position: a source index (column or row) and its weight.
struct SampleWeight {
    int index = 0;
    float weight = 0.0f;
};

// The inputs of one output position; a triangle filter of radius 1 yields at most two.
struct WeightList {
    int count = 0;
    SampleWeight entries[3];
};

// 1 - |x| inside (-1, 1), 0 elsewhere (NaN included).
float TriangleFilter(float x);

// The nearest integer to v with halves to even, pinned to 0..255; NaN gives 0.
std::uint8_t ClampByte(float v);

// Copies up to 256 colour table entries, from entry 0, into the table of `to`. Nothing happens
// unless both bitmaps are 8-bit.
void CopyColorTable(const raster::Bitmap& from, raster::Bitmap& to);

// (outputLength - 1) / (inputLength - 1), rounded to the nearest float: output positions per
// input position along one axis.
float SampleScale(int outputLength, int inputLength);

// One list per output position 0 .. outputLength - 1 of an axis with inputLength inputs: the
// output position i samples the input at i / scale, and takes the inputs within distance 1
// weighted by TriangleFilter. Indices just beyond either end, reached only through float
// rounding, are reflected back inside (-1 reads 1, inputLength reads inputLength - 1).
// outputLength and inputLength must be at least 2 and scale SampleScale of them.
std::vector<WeightList> BuildWeightLists(int outputLength, int inputLength, float scale);
// The same lists written into `lists`, whose storage is reused.
void BuildWeightListsInto(std::vector<WeightList>& lists, int outputLength, int inputLength, float scale);

// Instruction sets for the pixel loops. All give the same bytes.
enum class BlendInstructions {
    Portable, // plain C++
    Sse2, // x86-64
    Avx2Fma, // x86-64 with AVX2 and fused multiply-add
};

// The instruction sets this machine runs, fastest last.
std::vector<BlendInstructions> AvailableBlendInstructions();

// Resamples the rectangle [left, right) x [top, bottom) of source onto the whole of
// destination, which takes the source's pixel format (and, for 8-bit pixels, its colour table,
// whose indices are interpolated as numbers). 24-bit and 8-bit pixels are resampled; for other
// formats only the destination's format changes, and the result is true. Parts of the
// rectangle outside the source read as black (index 0 for 8-bit pixels).
//
// Returns false on any failure and never throws; when failure is given it receives the
// reason. A rectangle under 2 pixels wide or high ("Source bitmap too small") leaves the
// destination exactly as it was; a destination under 2 pixels wide or high ("Destination
// bitmap too small") keeps its pixels but may already have taken the new format.
//
// The pixel loops use the fastest instruction set of the machine, or the one given, which
// tests use to hold each to the same bytes (one the machine does not run falls back to Portable).
bool SmoothStretch(const raster::Bitmap& source, raster::Bitmap& destination, int left, int top, int right, int bottom,
    std::string* failure = nullptr);
bool SmoothStretch(const raster::Bitmap& source, raster::Bitmap& destination, int left, int top, int right, int bottom,
    BlendInstructions instructions, std::string* failure = nullptr);

// The same for a source that the caller knows to be black (index 0 for 8-bit pixels) everywhere
// outside `content` (source coordinates): rows of the rectangle outside it are not resampled,
// which gives the same bytes sooner when most of the rectangle is black.
bool SmoothStretchOverBlack(const raster::Bitmap& source, const raster::Rect& content, raster::Bitmap& destination,
    int left, int top, int right, int bottom, std::string* failure = nullptr);
bool SmoothStretchOverBlack(const raster::Bitmap& source, const raster::Rect& content, raster::Bitmap& destination,
    int left, int top, int right, int bottom, BlendInstructions instructions, std::string* failure = nullptr);

// What a resample works out from the sizes alone (the weight lists of both axes, and the
// gather tables and shuffle plans of the pass across) and the buffers it fills (the rows it
// reads, the intermediate bitmap), kept by a caller that resamples again and again, as the
// lens does on every mouse move: a resample of sizes seen before allocates nothing and builds
// no list again. Only the resampler reads or writes it.
struct SmoothScratch {
    // The lists of one axis, for `outputs` outputs from `inputs` inputs (none made yet at 0).
    struct Lists {
        int outputs = 0;
        int inputs = 0;
        std::vector<WeightList> lists;
    };
    // The pass across's tables for its lists with `channels` bytes a pixel and one instruction
    // set: for each output byte the offsets and weights of its two inputs, and their shuffle
    // plans where the instruction set has them.
    struct Gather {
        int outputs = 0;
        int inputs = 0;
        int channels = 0;
        BlendInstructions instructions = BlendInstructions::Portable;
        std::vector<int> firstBytes;
        std::vector<int> secondBytes;
        std::vector<float> firstWeights;
        std::vector<float> secondWeights;
        std::size_t wordCopies = 0;
        std::vector<raster::stretch::SourceRun> firstInputs;
        std::vector<raster::stretch::SourceRun> secondInputs;
        raster::ShufflePlan first;
        raster::ShufflePlan second;
        // One row's gathered inputs, with a byte to spare.
        std::vector<std::uint8_t> firstValues;
        std::vector<std::uint8_t> secondValues;
    };

    Lists across;
    Lists down;
    Gather gather;
    // The pass down's lists counted in intermediate rows, when it reads only some input rows.
    std::vector<WeightList> downRead;
    // The input rows the pass down's lists read, in order, and the place among them of each
    // entry of the lists, list by list: made with the lists of `rowsOutputs` from `rowsInputs`.
    int rowsOutputs = 0;
    int rowsInputs = 0;
    std::vector<int> inputRows;
    std::vector<int> entryPlaces;
    std::vector<int> intermediateRow;
    std::vector<int> rowsRead;
    raster::Bitmap intermediate;
};

// SmoothStretchOverBlack with the caller's scratch: the same bytes.
bool SmoothStretchOverBlack(const raster::Bitmap& source, const raster::Rect& content, raster::Bitmap& destination,
    int left, int top, int right, int bottom, SmoothScratch& scratch, std::string* failure = nullptr);

// A 24-bit source made one row at a time as the resampler asks for it: shrinking, the resampler
// reads only some of the rows, so making just those, each into storage that stays in the
// cache, costs less than a whole source bitmap written first and read back.
class SourceRowFeed {
public:
    // The width x 3 bytes of row y, valid until the next call. Rows y + 1 .. y + run - 1 are
    // the next ones asked for, in order, so a feed may make them together with y.
    virtual const std::uint8_t* Row(int y, int run) = 0;

protected:
    ~SourceRowFeed() = default;
};

// SmoothStretchOverBlack of a width x height 24-bit source that `feed` makes row by row, black
// outside `content`, onto the whole of destination (which takes the 24-bit format), with the
// caller's scratch: the same bytes as that source given as a bitmap. Only rows inside `content`
// are asked for, each at most once.
bool SmoothStretchFed(SourceRowFeed& feed, int width, int height, const raster::Rect& content,
    raster::Bitmap& destination, SmoothScratch& scratch, std::string* failure = nullptr);

} // namespace lupix::imaging
