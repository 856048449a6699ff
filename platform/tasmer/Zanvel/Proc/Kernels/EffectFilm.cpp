/*
 * Draws three animated effects over a range of rows: old film, worn tape and flying sprites.
 * Whatever moves is worked out afresh from the frame's time and from hashes, and nothing is kept
 * between calls, so a row comes out the same whichever range it is drawn in. Film and tape each
 * have one row template whose flag turns on an SSE2 path for the stretch where no source
 * coordinate leaves the row; code that holds the coordinates draws the rest. Both paths must give
 * equal bytes, so a change to the arithmetic of one belongs in the other too. The sprites are
 * blended over a copy of the input made first.
 */
#include "Zanvel/Proc/Kernels/EffectFilm.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

    // Film runs at 24 pictures a second: artefacts change once per picture.
    std::uint32_t filmPictureAt(double seconds)
    {
        // Rounds down, so 0.99 seconds is 23.76 and still picture 23. Times before zero are held
        // at picture 0, as a negative double must not be cast to an unsigned type.
        return static_cast<std::uint32_t>(std::max(0.0, std::floor(seconds * 24.0)));
    }

    std::uint8_t filmByte(int value)
    {
        // Held before the cast, which would otherwise wrap: 260 would turn into 4 instead of 255.
        return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }

#if defined(__SSE2__)

    // Four pixels of the worn tape inside the row, as the plain loop draws them: `middle` the
    // first one's source pixel. The mix's products stay within 16 bits, as its weight is at
    // most half.
    void wornTapeQuadSse2(std::uint8_t const* middle, int split, int smooth, int lineNoise, std::uint8_t* target)
    {
        auto const load = [](std::uint8_t const* at) { return _mm_loadu_si128(reinterpret_cast<__m128i const*>(at)); };
        __m128i const blue = _mm_set1_epi32(0x000000FF);
        __m128i const red = _mm_set1_epi32(0x00FF0000);
        __m128i const own = load(middle);
        // In BGRA order blue is the lowest byte of a lane and red the third. Blue comes from
        // `split` pixels to the left, red from as far to the right, green and alpha from the pixel
        // itself.
        __m128i const centres = _mm_or_si128(_mm_or_si128(_mm_and_si128(load(middle - split * kBytesPerPixel), blue),
                                                          _mm_and_si128(load(middle + split * kBytesPerPixel), red)),
                                             _mm_andnot_si128(_mm_or_si128(blue, red), own));
        __m128i const left = load(middle - kBytesPerPixel);
        __m128i const right = load(middle + kBytesPerPixel);
        __m128i const zero = _mm_setzero_si128();
        __m128i const weight = _mm_set1_epi16(static_cast<short>(smooth));
        __m128i const rounding = _mm_set1_epi16(kWeightOne / 2);
        __m128i const lift = _mm_set1_epi16(static_cast<short>(lineNoise));
        auto const half = [&](__m128i centre, __m128i a, __m128i b) {
            __m128i const around = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
            // The difference can be negative, so the shift back is arithmetic; a logical one would
            // turn a small step down into a large step up.
            __m128i const step = _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(around, centre), weight), rounding),
                                                kWeightShift);
            return _mm_add_epi16(_mm_add_epi16(centre, step), lift);
        };
        // Packing with unsigned saturation holds each sum to 0 .. 255, which is what filmByte does
        // in the plain loop.
        __m128i const mixed = _mm_packus_epi16(
            half(_mm_unpacklo_epi8(centres, zero), _mm_unpacklo_epi8(left, zero), _mm_unpacklo_epi8(right, zero)),
            half(_mm_unpackhi_epi8(centres, zero), _mm_unpackhi_epi8(left, zero), _mm_unpackhi_epi8(right, zero)));
        // The mix ran over the alpha lanes as well, so its alpha is thrown away and the pixel's
        // own put back.
        __m128i const alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_or_si128(_mm_and_si128(own, alpha), _mm_andnot_si128(alpha, mixed)));
    }

#endif

    // Declared ahead because the two public functions below call it before its definition, which
    // stands in a later block of the same unnamed namespace.
    template <bool kVector>
    void drawWornTapeRows(PictureFrames const& frames, RowRange rows, WornTape const& tape);

} // namespace

// Without SSE2 the flag changes nothing and this runs the same loops as the plain function.
void drawWornTape(PictureFrames const& frames, RowRange rows, WornTape const& tape)
{
    drawWornTapeRows<true>(frames, rows, tape);
}

void drawWornTapePlain(PictureFrames const& frames, RowRange rows, WornTape const& tape)
{
    drawWornTapeRows<false>(frames, rows, tape);
}

namespace {

    // What the old film does to one row: the row it shows, how much light is left of it and
    // where the grain's hash starts.
    struct FilmRow
    {
        // Start of the source row, with the vertical shake already applied and held to the frame.
        std::uint8_t const* in;
        std::uint8_t* out;
        // Light the roller band leaves in this row; kWeightOne outside the band.
        int bandWeight;
        // The row's share of the corner darkening, subtracted along with the column's; 0 without
        // vignetting.
        int rowShade;
        // Mixes row and picture, so the grain differs from row to row and from one picture to the
        // next.
        std::uint32_t state;
    };

    // What stays the same for the whole frame.
    struct FilmFrame
    {
        int width;
        // Shake in pixels; a positive value moves the picture to the right, as column x reads
        // column x - shiftX.
        int shiftX;
        int grain;
        bool vignetting;
        // A column lit by a scratch, 0 or 90, and the dark corners' weight a column.
        std::vector<std::uint8_t> lit;
        // Read only while `vignetting` is set.
        std::vector<int> columnShade;
    };

    // Darkens the source pixel first and then adds grain and scratch light, so a scratch stays
    // bright in a dark corner. A channel of 200 at half weight is 100; with noise -20 and light 90
    // it ends at 170.
    void filmPixel(FilmFrame const& frame, FilmRow const& row, int x)
    {
        // Columns that the shake pulls in from outside repeat the edge pixel.
        int const sourceX = std::clamp(x - frame.shiftX, 0, frame.width - 1);
        std::uint8_t const* pixel = row.in + sourceX * kBytesPerPixel;
        int const vignette = frame.vignetting
            ? std::max(kWeightOne - frame.columnShade[static_cast<std::size_t>(x)] - row.rowShade, 0)
            : kWeightOne;
        // The product of two weights carries the scale twice; the shift brings it back to one
        // weight that can multiply a channel.
        int const weight = (vignette * row.bandWeight) >> kWeightShift;
        int noise = 0;
        if (frame.grain > 0) {
            // A hash of the column on top of the row's state, in unsigned arithmetic because it
            // relies on wrapping. filmFourSse2 repeats these constants and shifts and must keep
            // them equal.
            std::uint32_t value = row.state + static_cast<std::uint32_t>(x) * 0x27D4EB2Fu;
            value ^= value >> 15;
            value *= 0x2C1B3C6Du;
            value ^= value >> 13;
            // Centres the low byte on zero and scales it: at the highest grain, 96, the noise runs
            // from -48 to 47. One value serves all three colours, so the grain is grey.
            noise = ((static_cast<int>(value & 0xFF) - 128) * frame.grain) >> 8;
        }
        int const light = frame.lit[static_cast<std::size_t>(x)];
        std::uint8_t* target = row.out + x * kBytesPerPixel;
        for (int channel = 0; channel < 3; ++channel)
            target[channel] = filmByte(((pixel[channel] * weight) >> kWeightShift) + noise + light);
        target[3] = pixel[3];
    }

#if defined(__SSE2__)

    // The low 32 bits of the lanes' products.
    [[gnu::always_inline]] inline __m128i multiplyLow32(__m128i a, __m128i b)
    {
        // SSE2 has no multiply that keeps the low 32 bits of four lanes. This one takes lanes 0
        // and 2 and gives 64-bit products.
        __m128i const even = _mm_mul_epu32(a, b);
        // Shifting brings lanes 1 and 3 down to where the same instruction reads them.
        __m128i const odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        // Takes the low half of each product and interleaves them back into lane order 0, 1, 2, 3.
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    }

    // filmPixel for pixels x .. x + 3, whose sources all lie inside the row. The weights
    // (at most one) times a channel fit 16 bits, and so do a channel's noise and light.
    void filmFourSse2(FilmFrame const& frame, FilmRow const& row, int x)
    {
        __m128i const zero = _mm_setzero_si128();
        __m128i weights = _mm_set1_epi32(row.bandWeight);
        if (frame.vignetting) {
            __m128i const shades = _mm_loadu_si128(reinterpret_cast<__m128i const*>(&frame.columnShade[static_cast<std::size_t>(x)]));
            __m128i const vignette = _mm_sub_epi32(_mm_sub_epi32(_mm_set1_epi32(kWeightOne), shades), _mm_set1_epi32(row.rowShade));
            // The mask zeroes lanes that are not positive: the std::max(..., 0) of filmPixel, for
            // which SSE2 has no 32-bit form.
            __m128i const held = _mm_and_si128(vignette, _mm_cmpgt_epi32(vignette, zero));
            // Both factors sit in the low half of their lane with zeros above, so the multiply-add
            // gives their plain 32-bit product.
            weights = _mm_srli_epi32(_mm_madd_epi16(held, weights), kWeightShift);
        }
        std::int32_t litBytes = 0;
        // Copies exactly four column bytes, whatever their alignment; the unpacking then widens
        // them to one 32-bit lane a pixel.
        std::memcpy(&litBytes, &frame.lit[static_cast<std::size_t>(x)], 4);
        __m128i lifts = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(litBytes), zero), zero);
        if (frame.grain > 0) {
            // Lane k adds k times the column constant, modulo 2^32, so each lane holds the value
            // filmPixel starts from at x + k. The multiples are formed unsigned so that they wrap.
            __m128i const steps = _mm_setr_epi32(0, 0x27D4EB2F, static_cast<int>(2u * 0x27D4EB2Fu), static_cast<int>(3u * 0x27D4EB2Fu));
            __m128i value = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(row.state + static_cast<std::uint32_t>(x) * 0x27D4EB2Fu)), steps);
            value = _mm_xor_si128(value, _mm_srli_epi32(value, 15));
            value = multiplyLow32(value, _mm_set1_epi32(0x2C1B3C6D));
            value = _mm_xor_si128(value, _mm_srli_epi32(value, 13));
            __m128i const centred = _mm_sub_epi32(_mm_and_si128(value, _mm_set1_epi32(0xFF)), _mm_set1_epi32(128));
            // Within 16 bits, a multiply-add with the grain in the low half multiplies.
            lifts = _mm_add_epi32(lifts, _mm_srai_epi32(_mm_madd_epi16(centred, _mm_set1_epi32(frame.grain)), 8));
        }
        // Weights and lifts as 16-bit lanes, then each over its pixel's four channels.
        __m128i const packed = _mm_packs_epi32(weights, lifts);
        // Doubling the 16-bit lanes here and the 32-bit pairs below spreads one pixel's value four
        // times: w0 w0 w1 w1 first, then w0 w0 w0 w0 for the first pixel.
        __m128i const weightPairs = _mm_unpacklo_epi16(packed, packed);
        __m128i const liftPairs = _mm_unpackhi_epi16(packed, packed);
        __m128i const pixels = _mm_loadu_si128(reinterpret_cast<__m128i const*>(row.in + (x - frame.shiftX) * kBytesPerPixel));
        auto const half = [&](__m128i channels, __m128i weight, __m128i lift) {
            // The product is an unsigned 16-bit number, so the shift is logical, unlike the one in
            // the tape's mix, whose products carry a sign.
            return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(channels, weight), kWeightShift), lift);
        };
        __m128i const low = half(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi32(weightPairs, weightPairs),
                                 _mm_unpacklo_epi32(liftPairs, liftPairs));
        __m128i const high = half(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi32(weightPairs, weightPairs),
                                  _mm_unpackhi_epi32(liftPairs, liftPairs));
        __m128i const alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row.out + x * kBytesPerPixel),
                         _mm_or_si128(_mm_and_si128(pixels, alpha), _mm_andnot_si128(alpha, _mm_packus_epi16(low, high))));
    }

#endif

    // Works out what the whole frame shares, then per row the light and the hash start, and hands
    // the pixels to filmPixel or filmFourSse2.
    template <bool kVector>
    void drawRetroFilmRows(PictureFrames const& frames, RowRange rows, RetroFilm const& film)
    {
        int const width = frames.in.width;
        int const height = frames.in.height;
        std::uint32_t const picture = filmPictureAt(frames.seconds);
        // The shake follows the picture number, so it holds still within one picture. At width
        // 1920 a hash of 0.9 gives 0.4 * 19.2 = 7.68, cut to 7 pixels.
        FilmFrame frame{width, film.shake ? static_cast<int>((hashUnit(picture, 11) - 0.5) * width * 0.01) : 0,
                        film.grain * 96 / 100, film.vignetting, std::vector<std::uint8_t>(static_cast<std::size_t>(width), 0),
                        std::vector<int>(static_cast<std::size_t>(width), kWeightOne)};
        int const shiftY = film.shake ? static_cast<int>((hashUnit(picture, 12) - 0.5) * height * 0.015) : 0;
        // Up to six scratches, each on for a few pictures at a place of its own; a column is lit
        // when a scratch passes through it.
        int const scratchCount = (film.scratches * 6 + 99) / 100;
        // The count above is rounded up, so any strength over 0 has at least one candidate: 1
        // gives 105 / 100 = 1, 50 gives 399 / 100 = 3, 100 gives 6.
        for (int index = 0; index < scratchCount; ++index) {
            // Dividing the picture by 3 keeps a scratch's state for three pictures, an eighth of a
            // second. The strength also sets how often a candidate shows.
            if (hashUnit(picture / 3 + static_cast<std::uint32_t>(index) * 7919u, 13) >= film.scratches / 100.0)
                continue;
            int const x = static_cast<int>(hashUnit(picture / 3, 14 + static_cast<std::uint32_t>(index)) * width);
            // Three columns wide, cut at the frame's edges. The light is set and not added, so
            // crossing scratches get no brighter.
            for (int column = std::max(x - 1, 0); column <= std::min(x + 1, width - 1); ++column)
                frame.lit[static_cast<std::size_t>(column)] = 90;
        }
        // The dark corners: a weight a column and a row, their product the pixel's.
        double const centreX = width * 0.5;
        double const centreY = height * 0.5;
        // Squared distance from centre to corner, at which column and row shades add up to about
        // 0.55 of one. The floor of 1 keeps the divisions below away from zero.
        double const reach = std::max(centreX * centreX + centreY * centreY, 1.0);
        if (film.vignetting) {
            for (int x = 0; x < width; ++x)
                frame.columnShade[static_cast<std::size_t>(x)] = static_cast<int>(0.55 * (x - centreX) * (x - centreX) / reach * kWeightOne);
        }
        // The band's upper edge runs down the frame once in four seconds.
        double const rollerTop = std::fmod(frames.seconds * 0.25, 1.0) * height;
        double const rollerHeight = height * 0.06;
        // At full strength the middle of the band loses half its light.
        double const rollerDepth = film.rollerTrack / 100.0 * 0.5;
        std::uint32_t const seed = picture * 0x9E3779B1u;
        // Where a pixel's source lies inside the row, nothing is held.
        int const firstFree = std::clamp(frame.shiftX, 0, width);
        // With width 100, a shift of 5 frees columns 5 .. 99 and a shift of -5 frees 0 .. 94.
        // Using firstFree as the lower bound keeps the stretch from turning negative.
        int const lastFree = std::clamp(width + frame.shiftX, firstFree, width);
        for (int y = rows.begin; y < rows.end; ++y) {
            double band = 1.0;
            if (rollerDepth > 0.0) {
                // Rows are counted from the band's top with wrap-around, so the band leaves at the
                // bottom while entering at the top. At height 1000 and top 980, row 10 gives 30,
                // the middle of the 60-row band, and distance 0.
                double const distance =
                    std::fabs(std::fmod(y - rollerTop + height, static_cast<double>(height)) - rollerHeight * 0.5);
                // The darkening falls off in a straight line from the middle to nothing at the
                // band's edges.
                if (distance < rollerHeight * 0.5)
                    band = 1.0 - rollerDepth * (1.0 - distance / (rollerHeight * 0.5));
            }
            // A positive vertical shift moves the picture down; rows from outside the frame repeat
            // the first or last one.
            FilmRow const row{frames.in.row(std::clamp(y - shiftY, 0, height - 1)), frames.out.row(y),
                              static_cast<int>(band * kWeightOne),
                              film.vignetting ? static_cast<int>(0.55 * (y - centreY) * (y - centreY) / reach * kWeightOne) : 0,
                              (static_cast<std::uint32_t>(y) * 0x85EBCA77u) ^ seed};
            int x = 0;
            for (; x < firstFree; ++x)
                filmPixel(frame, row, x);
#if defined(__SSE2__)
            for (; kVector && x + 4 <= lastFree; x += 4)
                filmFourSse2(frame, row, x);
#endif
            // Takes the columns left over from the groups of four as well as those whose source
            // must be held at the right edge.
            for (; x < width; ++x)
                filmPixel(frame, row, x);
        }
    }

} // namespace

void drawRetroFilm(PictureFrames const& frames, RowRange rows, RetroFilm const& film)
{
    drawRetroFilmRows<true>(frames, rows, film);
}

void drawRetroFilmPlain(PictureFrames const& frames, RowRange rows, RetroFilm const& film)
{
    drawRetroFilmRows<false>(frames, rows, film);
}

namespace {

// Draws the free middle of each row first and then both ends through heldPixel, which uses the
// same formula with held coordinates.
template <bool kVector>
void drawWornTapeRows(PictureFrames const& frames, RowRange rows, WornTape const& tape)
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    // Rounded to whole pixels: 19 at width 1920 and full shift, but 0 at width 40, where the
    // colours stay together.
    int const split = static_cast<int>(std::lround(tape.shift * width * 0.01));
    double const bandCentre = std::fmod(frames.seconds * tape.speed, 1.0) * height;
    double const bandHalf = height * 0.04;
    // Halving keeps the neighbours' weight at half or less, which the 16-bit products of
    // wornTapeQuadSse2 depend on.
    int const smooth = weightOf(tape.smoothness * 0.5);
    std::uint32_t const picture = filmPictureAt(frames.seconds);
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t const* in = frames.in.row(y);
        std::uint8_t* out = frames.out.row(y);
        double const fromBand = std::fabs(y - bandCentre);
        // Only rows near the rolling band are pushed sideways, each by its own amount. At width
        // 1920 a hash of 0.75 gives 0.25 * 38.4 = 9.6, cut to 9 pixels.
        int const jitter = fromBand < bandHalf ? static_cast<int>((hashUnit(static_cast<std::uint32_t>(y), picture) - 0.5) * width * 0.02) : 0;
        // The added 77 draws the brightness from a different hash than the jitter. At full relief
        // a hash of 0 darkens the row by 30.
        int const lineNoise = static_cast<int>((hashUnit(static_cast<std::uint32_t>(y), picture + 77u) - 0.5) * 60.0 * tape.relief);
        // Where neither the neighbours nor the split channels leave the row, nothing is held.
        int const firstFree = std::max({1 - jitter, split - jitter, 0});
        // Width 100, jitter 3 and split 2 give 95: column 94 reads 97 as its middle and 99, the
        // last one, for red.
        int const lastFree = std::min({width - 1 - jitter, width - split - jitter, width});
        // In a narrow frame this may start at or past lastFree; then neither loop runs and the
        // held loops draw the whole row.
        int x = firstFree;
#if defined(__SSE2__)
        for (; kVector && x + 4 <= lastFree; x += 4)
            wornTapeQuadSse2(in + (x + jitter) * kBytesPerPixel, split, smooth, lineNoise, out + x * kBytesPerPixel);
#endif
        for (; x < lastFree; ++x) {
            int const at = x + jitter;
            std::uint8_t* target = out + x * kBytesPerPixel;
            std::uint8_t const* middle = in + at * kBytesPerPixel;
            int const centres[3] = {middle[-split * kBytesPerPixel], middle[1], middle[split * kBytesPerPixel + 2]};
            for (int channel = 0; channel < 3; ++channel) {
                int const around = (middle[channel - kBytesPerPixel] + middle[channel + kBytesPerPixel]) / 2;
                target[channel] = filmByte(mixByte(centres[channel], around, smooth) + lineNoise);
            }
            target[3] = middle[3];
        }
        // The middle is held first, and neighbours and split channels are measured from the held
        // place, each held again on its own.
        auto const heldPixel = [&](int x) {
            int const at = std::clamp(x + jitter, 0, width - 1);
            int const left = std::max(at - 1, 0);
            int const right = std::min(at + 1, width - 1);
            std::uint8_t* target = out + x * kBytesPerPixel;
            int const redX = std::clamp(at + split, 0, width - 1);
            int const blueX = std::clamp(at - split, 0, width - 1);
            int const sources[3] = {blueX, at, redX};
            for (int channel = 0; channel < 3; ++channel) {
                int const centre = in[sources[channel] * kBytesPerPixel + channel];
                int const around = (in[left * kBytesPerPixel + channel] + in[right * kBytesPerPixel + channel]) / 2;
                target[channel] = filmByte(mixByte(centre, around, smooth) + lineNoise);
            }
            target[3] = in[at * kBytesPerPixel + 3];
        };
        for (int held = 0; held < std::min(firstFree, width); ++held)
            heldPixel(held);
        // Starting at the larger bound means no pixel is drawn twice when the free stretch is
        // empty.
        for (int held = std::max(lastFree, firstFree); held < width; ++held)
            heldPixel(held);
    }
}

} // namespace

void drawFlyingSprites(PictureFrames const& frames, RowRange rows, FlyingSprites const& sprites)
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    // The copy comes first because sprites blend with what is already in the output, and because
    // the return below must leave a complete picture.
    for (int y = rows.begin; y < rows.end; ++y)
        copyRow(frames.in.row(y), frames.out.row(y), width);
    if (sprites.sprite.data == nullptr || sprites.sprite.width <= 0 || sprites.sprite.height <= 0)
        return;
    // At least one pixel high, so the scale that the rotation divides by is never zero.
    double const spriteHeight = std::max(sprites.scale * height / 10.0, 1.0);
    double const spriteScale = spriteHeight / sprites.sprite.height;
    double const spriteWidth = sprites.sprite.width * spriteScale;
    // Half the diagonal: a sprite turned to any angle stays within this distance of its centre.
    double const extent = std::hypot(spriteWidth, spriteHeight) * 0.5;
    // The sprites travel over the frame with a margin of their size, wrapping around.
    double const spanX = width + 2.0 * extent;
    double const spanY = height + 2.0 * extent;
    double const heading = sprites.direction * kPi / 180.0;
    for (int index = 0; index < sprites.count; ++index) {
        auto const id = static_cast<std::uint32_t>(index);
        // Distance is computed from time zero and not added up frame by frame, so seeking works.
        // The hash spreads the sprites' speeds around the given one.
        double const travelled = sprites.speed * height * frames.seconds * (0.75 + 0.5 * hashUnit(id, 21));
        double const centreX = std::fmod(hashUnit(id, 22) * spanX + travelled * std::cos(heading), spanX);
        // Subtracted because rows count downwards while 90 degrees means up.
        double const centreY = std::fmod(hashUnit(id, 23) * spanY - travelled * std::sin(heading), spanY);
        // std::fmod keeps the sign of its input, so a negative place gets one span added. Taking
        // off the margin lets a sprite jump to the other side only once it is out of sight.
        double const px = (centreX < 0 ? centreX + spanX : centreX) - extent;
        double const py = (centreY < 0 ? centreY + spanY : centreY) - extent;
        double const degrees = sprites.startAngle + (hashUnit(id, 24) - 0.5) * 2.0 * sprites.angleSpread
            + 360.0 * sprites.rotation * frames.seconds
            + sprites.swing * std::sin(2.0 * kPi * (sprites.swingSpeed * frames.seconds + hashUnit(id, 25)));
        double const angle = degrees * kPi / 180.0;
        // Dividing by the scale lets one step turn and resize from frame to sprite pixels: a
        // sprite drawn at half size advances two of its pixels for each pixel of the frame.
        double const cosine = std::cos(angle) / spriteScale;
        double const sine = std::sin(angle) / spriteScale;
        // The box is cut to the rows of this call, so a sprite crossing several ranges is drawn
        // piece by piece.
        int const top = std::max(static_cast<int>(std::floor(py - extent)), rows.begin);
        int const bottom = std::min(static_cast<int>(std::ceil(py + extent)), rows.end);
        int const left = std::max(static_cast<int>(std::floor(px - extent)), 0);
        int const right = std::min(static_cast<int>(std::ceil(px + extent)), width);
        for (int y = top; y < bottom; ++y) {
            std::uint8_t* out = frames.out.row(y);
            for (int x = left; x < right; ++x) {
                double const dx = x - px;
                double const dy = y - py;
                // Turns the offset from the sprite's centre back by its angle; offset 0 lands in
                // the middle of the sprite. Positive angles turn it clockwise on screen.
                double const u = dx * cosine + dy * sine + sprites.sprite.width * 0.5;
                double const v = -dx * sine + dy * cosine + sprites.sprite.height * 0.5;
                // Tested before the casts, which cut towards zero: -0.5 would become 0 and widen
                // the sprite's edge.
                if (u < 0.0 || v < 0.0 || u >= sprites.sprite.width || v >= sprites.sprite.height)
                    continue;
                std::uint8_t const* pixel =
                    sprites.sprite.row(static_cast<int>(v)) + static_cast<int>(u) * kBytesPerPixel;
                int const alpha = pixel[3];
                if (alpha == 0)
                    continue;
                std::uint8_t* target = out + x * kBytesPerPixel;
                // Rounds alpha to the weight scale; 255 gives exactly kWeightOne, so opaque pixels
                // replace the background fully.
                int const weight = (alpha * kWeightOne + 127) / 255;
                for (int channel = 0; channel < 3; ++channel)
                    target[channel] = mixByte(target[channel], pixel[channel], weight);
                // The larger alpha wins, so a faint sprite pixel never makes the frame more
                // transparent: 200 under 100 stays 200.
                target[3] = static_cast<std::uint8_t>(std::max<int>(target[3], alpha));
            }
        }
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
