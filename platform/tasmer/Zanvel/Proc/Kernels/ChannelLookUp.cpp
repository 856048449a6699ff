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

#if defined(__x86_64__)

    bool runsByteVectorPermutes()
    {
        static bool const runs = vectorCodeRuns(VectorCode::Avx512) && __builtin_cpu_supports("avx512vbmi");
        return runs;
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

    __attribute__((target("avx512f,avx512bw,avx512vbmi"))) void drawAvx512(std::uint8_t const (&bytes)[3][256],
                                                                          PictureFrames const& frames, RowRange rows)
    {
        TableAvx512 tables[3];
        for (int channel = 0; channel < 3; ++channel) {
            for (int quarter = 0; quarter < 4; ++quarter)
                tables[channel].quarters[quarter] = _mm512_loadu_si512(bytes[channel] + quarter * 64);
        }
        int const rowBytes = frames.in.width * kBytesPerPixel;
        for (int y = rows.begin; y < rows.end; ++y) {
            std::uint8_t const* in = frames.in.row(y);
            std::uint8_t* out = frames.out.row(y);
            int index = 0;
            for (; index + 64 <= rowBytes; index += 64)
                _mm512_storeu_si512(out + index, lookUpSixteen(tables, _mm512_loadu_si512(in + index)));
            if (index < rowBytes) {
                // The row's last pixels, read and written under a mask that leaves the bytes past them alone.
                __mmask64 const rest = (1ull << (rowBytes - index)) - 1;
                _mm512_mask_storeu_epi8(out + index, rest, lookUpSixteen(tables, _mm512_maskz_loadu_epi8(rest, in + index)));
            }
        }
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
#if defined(__x86_64__)
    if (code == VectorCode::Avx512 && runsByteVectorPermutes()) {
        drawAvx512(bytes_, frames, rows);
        return;
    }
#endif
    drawPlain(frames, rows);
}

void ChannelLookUp::drawPlain(PictureFrames const& frames, RowRange rows) const
{
    // Held here, since the stores could otherwise change it for all the compiler knows.
    int const width = frames.in.width;
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t const* in = frames.in.row(y);
        std::uint8_t* out = frames.out.row(y);
        // A pixel a word, read and written whole, so that no store waits on the next load.
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, in + x * kBytesPerPixel, kBytesPerPixel);
            std::uint32_t const looked = words_[0][pixel & 0xFF] | words_[1][(pixel >> 8) & 0xFF]
                | words_[2][(pixel >> 16) & 0xFF] | (pixel & kAlphaOfWord);
            std::memcpy(out + x * kBytesPerPixel, &looked, kBytesPerPixel);
        }
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
