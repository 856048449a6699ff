#include "Zanvel/Proc/Kernels/EffectArtistic.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The colour mixes, each pixel by its own value. The SSE2 loops take four pixels at a time, their
// channels in 16-bit lanes, and give the plain loops' bytes.
namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

    std::uint8_t mixedByte(int value)
    {
        return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }

#if defined(__SSE2__)
    // Two pixels' worth of a colour, blue, green, red and 0, in 16-bit lanes.
    __m128i colourLanesSse2(int blue, int green, int red)
    {
        return _mm_set_epi16(0, static_cast<short>(red), static_cast<short>(green), static_cast<short>(blue), 0,
                             static_cast<short>(red), static_cast<short>(green), static_cast<short>(blue));
    }

    // Each pixel's luma, artisticLuma's, in the four 16-bit lanes of its pixel; `pixels` holds two
    // pixels' channels in 16-bit lanes.
    [[gnu::always_inline]] inline __m128i lumasSse2(__m128i pixels)
    {
        __m128i const halves = _mm_madd_epi16(pixels, _mm_set_epi16(0, 77, 150, 29, 0, 77, 150, 29));
        __m128i const sums = _mm_srli_epi32(_mm_add_epi32(halves, _mm_shuffle_epi32(halves, _MM_SHUFFLE(2, 3, 0, 1))), 8);
        // Each pixel's luma sits in the low halves of its two 32-bit lanes.
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(sums, _MM_SHUFFLE(0, 0, 0, 0)), _MM_SHUFFLE(0, 0, 0, 0));
    }
#endif

    // The picture with red and blue swapped, a quarter of the way towards the colour scaled by luma.
    struct Exchange
    {
        explicit Exchange(MixColour colour)
            : colour(colour)
#if defined(__SSE2__)
            , channels(colourLanesSse2(colour.blue, colour.green, colour.red))
#endif
        {
        }

        void pixel(std::uint8_t const* in, std::uint8_t* out) const
        {
            int const weight = kWeightOne / 4;
            int const luma = artisticLuma(in);
            out[0] = mixByte(in[2], tint(colour.blue, luma), weight);
            out[1] = mixByte(in[1], tint(colour.green, luma), weight);
            out[2] = mixByte(in[0], tint(colour.red, luma), weight);
        }

        static int tint(int channel, int luma) { return (channel * luma + 127) / 255; }

#if defined(__SSE2__)
        // The tint's division by 255 is the high half of the product with 0x8081 shifted by 7,
        // exact for sums of 16 bits.
        __m128i two(__m128i pixels, __m128i luma) const
        {
            __m128i const scaled = _mm_add_epi16(_mm_mullo_epi16(channels, luma), _mm_set1_epi16(127));
            __m128i const tinted = _mm_srli_epi16(_mm_mulhi_epu16(scaled, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
            __m128i const swapped =
                _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
            __m128i const towards = _mm_mullo_epi16(_mm_sub_epi16(tinted, swapped), _mm_set1_epi16(kWeightOne / 4));
            return _mm_add_epi16(swapped, _mm_srai_epi16(_mm_add_epi16(towards, _mm_set1_epi16(kWeightOne / 2)), kWeightShift));
        }
#endif

        MixColour colour;
#if defined(__SSE2__)
        __m128i channels;
#endif
    };

    // Grey tinted by a quarter of the tint, except near the kept colour.
    struct Distinguish
    {
        static int constexpr kReach = 147; // a third of 255 * sqrt(3)

        Distinguish(MixColour keep, MixColour tint)
            : keep(keep)
            , tint(tint)
#if defined(__SSE2__)
            , kept(colourLanesSse2(keep.blue, keep.green, keep.red))
            , added(colourLanesSse2(tint.blue / 4, tint.green / 4, tint.red / 4))
#endif
        {
        }

        void pixel(std::uint8_t const* in, std::uint8_t* out) const
        {
            int const db = in[0] - keep.blue;
            int const dg = in[1] - keep.green;
            int const dr = in[2] - keep.red;
            if (db * db + dg * dg + dr * dr <= kReach * kReach) {
                std::memcpy(out, in, 3);
                return;
            }
            int const luma = artisticLuma(in);
            out[0] = mixedByte(luma + tint.blue / 4);
            out[1] = mixedByte(luma + tint.green / 4);
            out[2] = mixedByte(luma + tint.red / 4);
        }

#if defined(__SSE2__)
        // Each pixel's squared distance in its two 32-bit lanes chooses between it and its grey.
        __m128i two(__m128i pixels, __m128i luma) const
        {
            __m128i const away = _mm_and_si128(_mm_sub_epi16(pixels, kept), _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1));
            __m128i const halves = _mm_madd_epi16(away, away);
            __m128i const squared = _mm_add_epi32(halves, _mm_shuffle_epi32(halves, _MM_SHUFFLE(2, 3, 0, 1)));
            __m128i const near = _mm_cmplt_epi32(squared, _mm_set1_epi32(kReach * kReach + 1));
            return _mm_or_si128(_mm_and_si128(near, pixels), _mm_andnot_si128(near, _mm_add_epi16(luma, added)));
        }
#endif

        MixColour keep;
        MixColour tint;
#if defined(__SSE2__)
        __m128i kept;
        __m128i added;
#endif
    };

    // The field colour above the luma limit, the contrast raised below it.
    struct Field
    {
        Field(double threshold, double contrast, MixColour field)
            : limit(static_cast<int>(std::lround(threshold * 255.0)))
            , gain(static_cast<int>(std::lround((1.0 + contrast) * kWeightOne)))
            , field(field)
#if defined(__SSE2__)
            , fieldLanes(colourLanesSse2(field.blue, field.green, field.red))
#endif
        {
        }

        void pixel(std::uint8_t const* in, std::uint8_t* out) const
        {
            if (artisticLuma(in) > limit) {
                out[0] = field.blue;
                out[1] = field.green;
                out[2] = field.red;
                return;
            }
            for (int channel = 0; channel < 3; ++channel)
                out[channel] = mixedByte(128 + (((in[channel] - 128) * gain) >> kWeightShift));
        }

#if defined(__SSE2__)
        // The contrast's product takes up to 17 bits: its shifted value comes from the product's
        // low and high halves.
        __m128i two(__m128i pixels, __m128i luma) const
        {
            __m128i const middle = _mm_set1_epi16(128);
            __m128i const gains = _mm_set1_epi16(static_cast<short>(gain));
            __m128i const centred = _mm_sub_epi16(pixels, middle);
            __m128i const shifted = _mm_or_si128(_mm_srli_epi16(_mm_mullo_epi16(centred, gains), kWeightShift),
                                                 _mm_slli_epi16(_mm_mulhi_epi16(centred, gains), 16 - kWeightShift));
            __m128i const bright = _mm_cmpgt_epi16(luma, _mm_set1_epi16(static_cast<short>(limit)));
            return _mm_or_si128(_mm_and_si128(bright, fieldLanes), _mm_andnot_si128(bright, _mm_add_epi16(middle, shifted)));
        }
#endif

        int limit;
        int gain;
        MixColour field;
#if defined(__SSE2__)
        __m128i fieldLanes;
#endif
    };

    // Each row's pixels through `mix`, their alpha kept; with `vector` four pixels at a time with
    // SSE2 as far as whole groups reach.
    template <class Mix>
    void drawMix(PictureFrames const& frames, RowRange rows, Mix const& mix, bool vector)
    {
        int const width = frames.in.width;
        for (int y = rows.begin; y < rows.end; ++y) {
            std::uint8_t const* in = frames.in.row(y);
            std::uint8_t* out = frames.out.row(y);
            int x = 0;
#if defined(__SSE2__)
            __m128i const zero = _mm_setzero_si128();
            __m128i const alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
            for (; vector && x + 4 <= width; x += 4) {
                __m128i const pixels = _mm_loadu_si128(reinterpret_cast<__m128i const*>(in + x * kBytesPerPixel));
                __m128i const low = _mm_unpacklo_epi8(pixels, zero);
                __m128i const high = _mm_unpackhi_epi8(pixels, zero);
                __m128i const mixed = _mm_packus_epi16(mix.two(low, lumasSse2(low)), mix.two(high, lumasSse2(high)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * kBytesPerPixel),
                                 _mm_or_si128(_mm_and_si128(pixels, alpha), _mm_andnot_si128(alpha, mixed)));
            }
#endif
            for (; x < width; ++x) {
                mix.pixel(in + x * kBytesPerPixel, out + x * kBytesPerPixel);
                out[x * kBytesPerPixel + 3] = in[x * kBytesPerPixel + 3];
            }
        }
    }

    // Whether the SSE2 loops are compiled in and not capped away.
    bool mixesInVectors()
    {
#if defined(__SSE2__)
        return fastestVectorCode() != VectorCode::Plain;
#else
        return false;
#endif
    }

} // namespace

void drawColourExchange(PictureFrames const& frames, RowRange rows, MixColour colour)
{
    drawMix(frames, rows, Exchange(colour), mixesInVectors());
}

void drawColourExchangePlain(PictureFrames const& frames, RowRange rows, MixColour colour)
{
    drawMix(frames, rows, Exchange(colour), false);
}

void drawColourDistinguish(PictureFrames const& frames, RowRange rows, MixColour keep, MixColour tint)
{
    drawMix(frames, rows, Distinguish(keep, tint), mixesInVectors());
}

void drawColourDistinguishPlain(PictureFrames const& frames, RowRange rows, MixColour keep, MixColour tint)
{
    drawMix(frames, rows, Distinguish(keep, tint), false);
}

void drawColourField(PictureFrames const& frames, RowRange rows, double threshold, double contrast, MixColour field)
{
    drawMix(frames, rows, Field(threshold, contrast, field), mixesInVectors());
}

void drawColourFieldPlain(PictureFrames const& frames, RowRange rows, double threshold, double contrast, MixColour field)
{
    drawMix(frames, rows, Field(threshold, contrast, field), false);
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
