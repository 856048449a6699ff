#include "Zanvel/Proc/Kernels/ChannelLookUp.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

    std::uint32_t constexpr kAlphaOfWord = 0xFF000000u;

    // The loops the look-up draws a row with.
    enum class LookUpLoop
    {
        Plain,
        Avx2,
        Avx512,
    };

    // The pixels `from` up to `to` (not included) of a row, a pixel a word, read and written
    // whole, so that no store waits on the next load.
    void lookUpPlain(std::uint32_t const (&words)[3][256], std::uint8_t const* in, std::uint8_t* out, int from, int to)
    {
        for (int x = from; x < to; ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, in + x * kBytesPerPixel, kBytesPerPixel);
            std::uint32_t const looked = words[0][pixel & 0xFF] | words[1][(pixel >> 8) & 0xFF]
                | words[2][(pixel >> 16) & 0xFF] | (pixel & kAlphaOfWord);
            std::memcpy(out + x * kBytesPerPixel, &looked, kBytesPerPixel);
        }
    }

#if defined(__x86_64__)

    LookUpLoop loopFor(VectorCode code)
    {
        static bool const permutesBytes = vectorCodeRuns(VectorCode::Avx512) && __builtin_cpu_supports("avx512vbmi");
        if (code == VectorCode::Avx512 && permutesBytes)
            return LookUpLoop::Avx512;
        if (includesAvx2(code) && vectorCodeRuns(VectorCode::Avx2))
            return LookUpLoop::Avx2;
        return LookUpLoop::Plain;
    }

    // Each byte's entry among the sixteen of the table from 16 * `part` on, by the byte's low
    // four bits (`low`).
    __attribute__((target("avx2"))) inline __m256i sixteenthAvx2(std::uint8_t const (&table)[256], int part, __m256i low)
    {
        __m128i const entries = _mm_loadu_si128(reinterpret_cast<__m128i const*>(table + 16 * part));
        return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(entries), low);
    }

    // Thirty-two bytes of one channel looked up in its table: of the entries of each sixteenth
    // of the table in turn, the one of the sixteenth that the byte's high four bits name is kept.
    __attribute__((target("avx2"))) inline __m256i lookUpChannelAvx2(std::uint8_t const (&table)[256], __m256i values)
    {
        __m256i const nibble = _mm256_set1_epi8(0x0F);
        __m256i const low = _mm256_and_si256(values, nibble);
        __m256i const high = _mm256_and_si256(_mm256_srli_epi16(values, 4), nibble);
        __m256i looked = sixteenthAvx2(table, 0, low);
        for (int part = 1; part < 16; ++part) {
            __m256i const named = _mm256_cmpeq_epi8(high, _mm256_set1_epi8(static_cast<char>(part)));
            looked = _mm256_blendv_epi8(looked, sixteenthAvx2(table, part, low), named);
        }
        return looked;
    }

    // The pixels of a row thirty-two at a time; returns how many it did. Each lane of four
    // registers' pixels is sorted into one register a channel, looked up, and sorted back.
    __attribute__((target("avx2"))) int lookUpAvx2(std::uint8_t const (&bytes)[3][256], std::uint8_t const* in,
                                                   std::uint8_t* out, int width)
    {
        // Within a lane, its four pixels' blue, green, red and alpha bytes side by side, and back.
        __m256i const grouped = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,
                                                 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
        int const body = width & ~31;
        for (int x = 0; x < body; x += 32) {
            __m256i pixels[4];
            for (int part = 0; part < 4; ++part) {
                __m256i const loaded = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(in + (x + 8 * part) * kBytesPerPixel));
                pixels[part] = _mm256_shuffle_epi8(loaded, grouped);
            }
            __m256i const firstLow = _mm256_unpacklo_epi32(pixels[0], pixels[1]);
            __m256i const firstHigh = _mm256_unpackhi_epi32(pixels[0], pixels[1]);
            __m256i const secondLow = _mm256_unpacklo_epi32(pixels[2], pixels[3]);
            __m256i const secondHigh = _mm256_unpackhi_epi32(pixels[2], pixels[3]);
            __m256i const blue = lookUpChannelAvx2(bytes[0], _mm256_unpacklo_epi64(firstLow, secondLow));
            __m256i const green = lookUpChannelAvx2(bytes[1], _mm256_unpackhi_epi64(firstLow, secondLow));
            __m256i const red = lookUpChannelAvx2(bytes[2], _mm256_unpacklo_epi64(firstHigh, secondHigh));
            __m256i const alpha = _mm256_unpackhi_epi64(firstHigh, secondHigh);
            __m256i const blueGreenLow = _mm256_unpacklo_epi32(blue, green);
            __m256i const blueGreenHigh = _mm256_unpackhi_epi32(blue, green);
            __m256i const redAlphaLow = _mm256_unpacklo_epi32(red, alpha);
            __m256i const redAlphaHigh = _mm256_unpackhi_epi32(red, alpha);
            __m256i const looked[4] = {_mm256_unpacklo_epi64(blueGreenLow, redAlphaLow),
                                       _mm256_unpackhi_epi64(blueGreenLow, redAlphaLow),
                                       _mm256_unpacklo_epi64(blueGreenHigh, redAlphaHigh),
                                       _mm256_unpackhi_epi64(blueGreenHigh, redAlphaHigh)};
            for (int part = 0; part < 4; ++part) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + (x + 8 * part) * kBytesPerPixel),
                                    _mm256_shuffle_epi8(looked[part], grouped));
            }
        }
        return body;
    }

    // One channel's table in four registers, a quarter of its 256 bytes each.
    struct TableAvx512
    {
        __m512i quarters[4];
    };

    // Sixteen pixels (`pixels`, those past the row's end of no matter) looked up: a byte permute
    // picks each byte's entry from the lower and from the upper half of a table by the byte's
    // low seven bits, its top bit chooses between the two, and each channel takes its own
    // table's entries; alpha keeps its bytes.
    __attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i lookUpSixteen(TableAvx512 const (&tables)[3],
                                                                                        __m512i pixels)
    {
        __mmask64 const channels[3] = {0x1111111111111111ull, 0x2222222222222222ull, 0x4444444444444444ull};
        __mmask64 const upper = _mm512_movepi8_mask(pixels);
        __m512i looked = pixels;
        for (int channel = 0; channel < 3; ++channel) {
            __m512i const* quarters = tables[channel].quarters;
            __m512i const fromLower = _mm512_permutex2var_epi8(quarters[0], pixels, quarters[1]);
            __m512i const fromUpper = _mm512_permutex2var_epi8(quarters[2], pixels, quarters[3]);
            looked = _mm512_mask_blend_epi8(channels[channel], looked, _mm512_mask_blend_epi8(upper, fromLower, fromUpper));
        }
        return looked;
    }

    // A whole row sixteen pixels at a time, its last pixels read and written under a mask that
    // leaves the bytes past them alone.
    __attribute__((target("avx512f,avx512bw,avx512vbmi"))) void lookUpAvx512(TableAvx512 const (&tables)[3],
                                                                            std::uint8_t const* in, std::uint8_t* out,
                                                                            int width)
    {
        int const rowBytes = width * kBytesPerPixel;
        int index = 0;
        for (; index + 64 <= rowBytes; index += 64)
            _mm512_storeu_si512(out + index, lookUpSixteen(tables, _mm512_loadu_si512(in + index)));
        if (index < rowBytes) {
            __mmask64 const rest = (1ull << (rowBytes - index)) - 1;
            _mm512_mask_storeu_epi8(out + index, rest, lookUpSixteen(tables, _mm512_maskz_loadu_epi8(rest, in + index)));
        }
    }

    __attribute__((target("avx512f,avx512bw,avx512vbmi"))) void drawAvx512(std::uint8_t const (&bytes)[3][256],
                                                                          PictureFrames const& frames, RowRange rows)
    {
        TableAvx512 tables[3];
        for (int channel = 0; channel < 3; ++channel) {
            for (int quarter = 0; quarter < 4; ++quarter)
                tables[channel].quarters[quarter] = _mm512_loadu_si512(bytes[channel] + quarter * 64);
        }
        for (int y = rows.begin; y < rows.end; ++y)
            lookUpAvx512(tables, frames.in.row(y), frames.out.row(y), frames.in.width);
    }

#else

    LookUpLoop loopFor(VectorCode)
    {
        return LookUpLoop::Plain;
    }

#endif

} // namespace

ChannelLookUp::ChannelLookUp(std::uint8_t const (&tables)[3][256])
{
    std::memcpy(bytes_, tables, sizeof bytes_);
    for (int channel = 0; channel < 3; ++channel) {
        for (int value = 0; value < 256; ++value)
            words_[channel][value] = static_cast<std::uint32_t>(tables[channel][value]) << (8 * channel);
    }
}

void ChannelLookUp::draw(PictureFrames const& frames, RowRange rows) const
{
    drawWith(fastestVectorCode(), frames, rows);
}

void ChannelLookUp::drawWith(VectorCode code, PictureFrames const& frames, RowRange rows) const
{
    LookUpLoop const loop = loopFor(code);
#if defined(__x86_64__)
    if (loop == LookUpLoop::Avx512) {
        drawAvx512(bytes_, frames, rows);
        return;
    }
#endif
    // Held here, since the stores could otherwise change it for all the compiler knows.
    int const width = frames.in.width;
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t const* in = frames.in.row(y);
        std::uint8_t* out = frames.out.row(y);
        int done = 0;
#if defined(__x86_64__)
        if (loop == LookUpLoop::Avx2)
            done = lookUpAvx2(bytes_, in, out, width);
#endif
        lookUpPlain(words_, in, out, done, width);
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
