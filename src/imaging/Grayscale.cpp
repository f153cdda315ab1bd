#include "ImageOperations.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lupix::imaging {

std::uint8_t GrayPixel(std::uint8_t* pixel)
{
    // Blue weighs 27 and red 10, the reverse of the usual luma weights; the lens has always
    // looked this way, so keep it.
    const unsigned blue = pixel[0];
    const unsigned green = pixel[1];
    const unsigned red = pixel[2];
    const auto grey = static_cast<std::uint8_t>((27 * blue + 53 * green + 10 * red) / 90);
    pixel[0] = pixel[1] = pixel[2] = grey;
    return grey;
}

namespace {

#if defined(__x86_64__)

// The sum 27 b + 53 g + 10 r is at most 22950 and fits 16 bits; for every such sum s,
// floor(s / 90) is (s * 46604) >> 22, the high 16 bits of the product shifted by 6 more.
constexpr int kGreyMultiplier = 46604;
constexpr int kGreyShift = 6;

// One channel of eight 24-bit pixels, in 16-bit lanes, from the pixels' 24 bytes as two
// loads: pixels 0 to 4 from the first (bytes 0 to 15), pixels 5 to 7 from the second (bytes 8
// to 23).
template <int Channel> __attribute__((target("ssse3"))) inline __m128i ChannelOf(__m128i low, __m128i high)
{
    constexpr char c = Channel;
    constexpr char none = -128;
    const __m128i lowPicks = _mm_setr_epi8(
        c, none, 3 + c, none, 6 + c, none, 9 + c, none, 12 + c, none, none, none, none, none, none, none);
    const __m128i highPicks = _mm_setr_epi8(
        none, none, none, none, none, none, none, none, none, none, 7 + c, none, 10 + c, none, 13 + c, none);
    return _mm_or_si128(_mm_shuffle_epi8(low, lowPicks), _mm_shuffle_epi8(high, highPicks));
}

// Greys a row of 24-bit pixels eight at a time, the rest one by one; the same bytes as GrayPixel.
__attribute__((target("ssse3"))) void GreyRowSsse3(std::uint8_t* row, int count)
{
    const __m128i blueWeight = _mm_set1_epi16(27);
    const __m128i greenWeight = _mm_set1_epi16(53);
    const __m128i redWeight = _mm_set1_epi16(10);
    const __m128i multiplier = _mm_set1_epi16(static_cast<short>(kGreyMultiplier));
    // Each grey byte three times: pixels 0 to 5 (and a byte of 5) first, then the rest of 5 to 7.
    const __m128i spreadLow = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m128i spreadHigh = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, -128, -128, -128, -128, -128, -128, -128, -128);
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        std::uint8_t* pixels = row + 3 * x;
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 8));
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(ChannelOf<0>(low, high), blueWeight),
                                              _mm_mullo_epi16(ChannelOf<1>(low, high), greenWeight)),
            _mm_mullo_epi16(ChannelOf<2>(low, high), redWeight));
        const __m128i greys16 = _mm_srli_epi16(_mm_mulhi_epu16(sum, multiplier), kGreyShift);
        const __m128i greys = _mm_packus_epi16(greys16, greys16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm_shuffle_epi8(greys, spreadLow));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + 16), _mm_shuffle_epi8(greys, spreadHigh));
    }
    for (; x < count; ++x)
        GrayPixel(row + 3 * x);
}

const bool kHaveSsse3 = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));

#endif

void GreyRow(std::uint8_t* row, int count)
{
#if defined(__x86_64__)
    if (kHaveSsse3) {
        GreyRowSsse3(row, count);
        return;
    }
#endif
    for (int x = 0; x < count; ++x)
        GrayPixel(row + 3 * x);
}

} // namespace

void GrayscaleBitmap(raster::Bitmap& bitmap)
{
    if (bitmap.Format() != raster::PixelFormat::Bgr24)
        return;
    for (int y = 0; y < bitmap.Height(); ++y)
        GreyRow(bitmap.ScanLine(y), bitmap.Width());
}

} // namespace lupix::imaging
