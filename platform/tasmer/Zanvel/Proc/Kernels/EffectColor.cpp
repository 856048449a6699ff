/*
 * Changes the colours or the alpha of a frame a range of rows at a time, from an input frame to an
 * output frame, with pixels stored as blue, green, red and alpha bytes. Costly work is done before
 * the pixel loops, as tables, one weight a row or a row of noise, so that the inner loops are left
 * with lookups and integer sums. Noise and matrices have an SSE2 form that takes the front of a
 * row and a scalar form that finishes it; both follow the same arithmetic and must be changed
 * together. Opacity and the chroma key alter alpha alone, while the other effects carry alpha
 * through.
 */
#include "Zanvel/Proc/Kernels/EffectColor.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

    // Clamps before rounding, so the cast can't wrap; halves round up, 127.5 to 128.
    std::uint8_t effectByte(double value)
    {
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
    }

    // Hue in degrees 0 .. 360 and chroma 0 .. 255 of a colour.
    void hueAndChroma(int red, int green, int blue, double& hue, int& chroma)
    {
        int const high = std::max({red, green, blue});
        int const low = std::min({red, green, blue});
        chroma = high - low;
        // Grey has no hue; returning here also keeps the divisions below from dividing by zero.
        if (chroma == 0) {
            hue = 0.0;
            return;
        }
        // Counts in sixths of the circle: around 0 when red is highest, around 2 for green and
        // around 4 for blue. On a tie the earlier test wins.
        double sector = 0.0;
        if (high == red)
            sector = static_cast<double>(green - blue) / chroma;
        else if (high == green)
            sector = static_cast<double>(blue - red) / chroma + 2.0;
        else
            sector = static_cast<double>(red - green) / chroma + 4.0;
        // Red with some blue gives a negative sector, so a whole turn is added first: (255, 0,
        // 128) gives about -30.1 degrees, which becomes 329.9.
        hue = std::fmod(sector * 60.0 + 360.0, 360.0);
    }

    // A colour of a hue (turns), saturation and value, 0 .. 1 each, as 0 .. 255 components.
    void colourOfHue(double hue, double saturation, double value, double rgb[3])
    {
        // Keeps the fraction of a turn, so hues beyond 1 or below 0 wrap: -0.25 becomes 0.75.
        double const h = (hue - std::floor(hue)) * 6.0;
        // The remainder catches a tiny negative hue, whose fraction can round up to 1.0 and make h
        // exactly 6.
        int const sector = static_cast<int>(h) % 6;
        double const f = h - std::floor(h);
        // Within a sector one component stays at `value`, one at the floor p, and the third falls
        // as q or rises as t. Hue 0.25 at full saturation and value is sector 1 with f 0.5, giving
        // 127.5, 255 and 0.
        double const p = value * (1.0 - saturation);
        double const q = value * (1.0 - saturation * f);
        double const t = value * (1.0 - saturation * (1.0 - f));
        double const table[6][3] = {{value, t, p}, {q, value, p}, {p, value, t},
                                    {p, q, value}, {t, p, value}, {value, p, q}};
        for (int channel = 0; channel < 3; ++channel)
            rgb[channel] = table[sector][channel] * 255.0;
    }

} // namespace

// Copies the row for its colour bytes, then replaces alpha with a mix between 0 and the input's
// alpha.
void drawOpacity(PictureFrames const& frames, RowRange rows, double opacity)
{
    int const weight = weightOf(opacity);
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t const* in = frames.in.row(y);
        std::uint8_t* out = frames.out.row(y);
        copyRow(in, out, frames.in.width);
        for (int x = 0; x < frames.in.width; ++x)
            out[x * kBytesPerPixel + 3] = mixByte(0, in[x * kBytesPerPixel + 3], weight);
    }
}

// Works out once, for each coarse colour, how much of its alpha survives, so that draw needs no
// hue arithmetic for a pixel.
ChromaKeyTable::ChromaKeyTable(ChromaKeyParameters const& key)
    : kept_(static_cast<std::size_t>(kLevels) * kLevels * kLevels)
{
    double keyHue = 0.0;
    int keyChroma = 0;
    hueAndChroma(key.red, key.green, key.blue, keyHue, keyChroma);
    double const tolerance = std::clamp(key.hueTolerance, 0, 180);
    // The soft edge lies inside the tolerance, not beyond it: tolerance 40 with softness 0.25
    // gives a ramp 10 degrees wide, from 30 to 40.
    double const soft = std::clamp(key.softness, 0.0, 1.0) * tolerance;
    // A grey key has no hue: nothing is keyed.
    int const minimumChroma = keyChroma == 0 ? 256 : std::max(24, keyChroma / 4);
    // Counts up with blue slowest and red fastest, the order in which draw builds its index; the
    // two must agree.
    std::size_t index = 0;
    for (int blue = 0; blue < kLevels; ++blue) {
        for (int green = 0; green < kLevels; ++green) {
            for (int red = 0; red < kLevels; ++red, ++index) {
                // The middle of the level's span of byte values.
                double hue = 0.0;
                int chroma = 0;
                hueAndChroma(red * 4 + 2, green * 4 + 2, blue * 4 + 2, hue, chroma);
                double distance = std::fabs(hue - keyHue);
                // Takes the shorter way round the circle: hues 350 and 10 differ by 340, so their
                // distance is 20.
                distance = std::min(distance, 360.0 - distance);
                double share = 1.0;
                // Colours with too little chroma are kept whatever their hue: a key chroma of 200
                // asks for at least 50. Inside the tolerance the share climbs over the soft edge;
                // with tolerance 40 and soft 10, distance 30 gives 0, 35 gives 0.5 and 40 gives 1.
                // Without a soft edge the colour goes entirely.
                if (chroma >= minimumChroma && distance <= tolerance)
                    share = soft > 0.0 ? std::clamp((distance - (tolerance - soft)) / soft, 0.0, 1.0) : 0.0;
                kept_[index] = effectByte(share * 255.0);
            }
        }
    }
}

// Reads the finished table and leaves it unchanged, so one table serves any number of row ranges
// and frames with the same key.
void ChromaKeyTable::draw(PictureFrames const& frames, RowRange rows) const
{
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t const* in = frames.in.row(y);
        std::uint8_t* out = frames.out.row(y);
        copyRow(in, out, frames.in.width);
        for (int x = 0; x < frames.in.width; ++x) {
            std::uint8_t const* pixel = in + x * kBytesPerPixel;
            // Dropping two bits puts four neighbouring byte values on one level, for which the
            // constructor used the middle value. Byte 130 falls on level 32, worked out as 130.
            std::size_t const index = (static_cast<std::size_t>(pixel[0] >> 2) * kLevels + (pixel[1] >> 2)) * kLevels
                + (pixel[2] >> 2);
            int const kept = kept_[index];
            // A value of 255 leaves the copied alpha as it is. Otherwise alpha is scaled and
            // rounded to the nearest: alpha 200 with 128 kept gives (25600 + 127) / 255 = 100. The
            // colour bytes stay, even where alpha becomes 0.
            if (kept != 255)
                out[x * kBytesPerPixel + 3] = static_cast<std::uint8_t>((pixel[3] * kept + 127) / 255);
        }
    }
}

// Darkens the rows in `count` smooth waves from top to bottom; as the shade depends on y alone,
// the cosine is worked out once a row.
void drawStripes(PictureFrames const& frames, RowRange rows, int count, double depth)
{
    int const height = std::max(frames.in.height, 1);
    for (int y = rows.begin; y < rows.end; ++y) {
        // Measures from the middle of the row, so the pattern is symmetric between the top and the
        // bottom for a whole count.
        double const phase = (y + 0.5) * count / height;
        // Full brightness at whole phases and 1 - depth halfway between: a depth of 0.4 gives 1.0
        // at phase 0 and 0.6 at phase 0.5.
        double const shade = 1.0 - depth * 0.5 * (1.0 - std::cos(2.0 * kPi * phase));
        int const weight = weightOf(shade);
        std::uint8_t const* in = frames.in.row(y);
        std::uint8_t* out = frames.out.row(y);
        for (int x = 0; x < frames.in.width; ++x, in += kBytesPerPixel, out += kBytesPerPixel) {
            out[0] = mixByte(0, in[0], weight);
            out[1] = mixByte(0, in[1], weight);
            out[2] = mixByte(0, in[2], weight);
            out[3] = in[3];
        }
    }
}

namespace {

    // One row's noise: a byte a channel from one step of a xorshift-multiply hash, laid over
    // the row's pixels' bytes (the bytes of a 32-bit value in memory order, one value a pixel).
    void noiseOfRow(std::uint32_t state, bool colourful, std::uint32_t* values, int width)
    {
        auto const noiseAt = [state, colourful](int x) {
            std::uint32_t value = state + static_cast<std::uint32_t>(x) * 0x27D4EB2Fu;
            value ^= value >> 15;
            value *= 0x2C1B3C6Du;
            value ^= value >> 13;
            // Grey noise repeats the low byte in all four places, 0x7F becoming 0x7F7F7F7F, so the
            // three colours shift alike. Colourful noise uses a different byte of the hash for
            // each channel.
            return colourful ? value : (value & 0xFFu) * 0x01010101u;
        };
        int const body = vectorBody(width);
        for (int x = 0; x < body; ++x)
            values[x] = noiseAt(x);
        // Finishes the row with the same function, so the split doesn't show in the noise.
        for (int x = body; x < width; ++x)
            values[x] = noiseAt(x);
    }

    // The noise bytes added to the colour bytes from `from` on, scaled by amplitude / 128
    // around 128; alpha bytes keep their value.
    void addNoiseBytes(std::uint8_t const* in, std::uint8_t const* noise, std::uint8_t* out, int from, int count,
                       int amplitude)
    {
        // `index` counts bytes from the start of the row, not from `from`, which is what lets its
        // low two bits tell the alpha byte.
        for (int index = from; index < count; ++index) {
            // Noise 28 at amplitude 64 gives -100 * 64 >> 7 = -50, so a byte of 30 becomes -20 and
            // is held at 0. The shift rounds negative values down, as the vector code's arithmetic
            // shift does; a division would round towards zero and break their match.
            int const noisy = std::clamp(in[index] + (((noise[index] - 128) * amplitude) >> 7), 0, 255);
            out[index] = (index & 3) == 3 ? in[index] : static_cast<std::uint8_t>(noisy);
        }
    }

#if defined(__SSE2__)

    // addNoiseBytes sixteen bytes at a time; returns how many it did.
    int addNoiseBytesSse2(std::uint8_t const* in, std::uint8_t const* noise, std::uint8_t* out, int count, int amplitude)
    {
        // Widening with zero gives 16-bit lanes. The largest product, -128 * 128 = -16384, still
        // fits them, which holds because the amplitude is at most 128.
        __m128i const zero = _mm_setzero_si128();
        __m128i const middle = _mm_set1_epi16(128);
        __m128i const gain = _mm_set1_epi16(static_cast<short>(amplitude));
        __m128i const alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        // Must be a multiple of 16 no greater than `count`, as each step reads and writes 16 whole
        // bytes.
        int const body = vectorBody(count);
        for (int index = 0; index < body; index += 16) {
            __m128i const pixels = _mm_loadu_si128(reinterpret_cast<__m128i const*>(in + index));
            __m128i const bytes = _mm_loadu_si128(reinterpret_cast<__m128i const*>(noise + index));
            auto const half = [&](__m128i pixelHalf, __m128i noiseHalf) {
                __m128i const scaled = _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(noiseHalf, middle), gain), 7);
                return _mm_add_epi16(pixelHalf, scaled);
            };
            // Packing with unsigned saturation does the clamp to 0 .. 255.
            __m128i const noisy = _mm_packus_epi16(half(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi8(bytes, zero)),
                                                   half(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi8(bytes, zero)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + index),
                             _mm_or_si128(_mm_and_si128(pixels, alpha), _mm_andnot_si128(alpha, noisy)));
        }
        // The scalar loop goes on from this byte.
        return body;
    }

#endif

    // Makes a row of noise and adds it, by vector code first if `kVector` allows, then by the
    // scalar loop for what is left.
    template <bool kVector>
    void drawNoiseRows(PictureFrames const& frames, RowRange rows, double level, bool colourful)
    {
        // The noise changes with the time in whole milliseconds: two frames drawn for the same
        // millisecond get the same noise, so separately drawn row ranges fit together.
        auto const seed = static_cast<std::uint32_t>(std::llround(frames.seconds * 1000.0)) * 0x9E3779B1u;
        // 0 leaves the picture as it is, and 128 adds the noise at its full swing of -128 to 127.
        int const amplitude = static_cast<int>(std::lround(std::clamp(level, 0.0, 1.0) * 128.0));
        int const width = frames.in.width;
        int const bytes = width * kBytesPerPixel;
        std::vector<std::uint32_t> noise(static_cast<std::size_t>(std::max(width, 0)));
        for (int y = rows.begin; y < rows.end; ++y) {
            std::uint8_t const* in = frames.in.row(y);
            std::uint8_t* out = frames.out.row(y);
            // Mixes the row into the seed so that rows differ, without depending on where the
            // range begins.
            noiseOfRow((static_cast<std::uint32_t>(y) * 0x85EBCA77u) ^ seed, colourful, noise.data(), width);
            auto const* noiseBytes = reinterpret_cast<std::uint8_t const*>(noise.data());
            // Stays 0 without the vector code, and the scalar loop then does the whole row.
            int done = 0;
#if defined(__SSE2__)
            if (kVector)
                done = addNoiseBytesSse2(in, noiseBytes, out, bytes, amplitude);
#endif
            addNoiseBytes(in, noiseBytes, out, done, bytes, amplitude);
        }
    }

} // namespace

void drawNoise(PictureFrames const& frames, RowRange rows, double level, bool colourful)
{
    drawNoiseRows<true>(frames, rows, level, colourful);
}

void drawNoisePlain(PictureFrames const& frames, RowRange rows, double level, bool colourful)
{
    drawNoiseRows<false>(frames, rows, level, colourful);
}

// Repeats the whole picture, shrunk, in a grid of tiles and gives each tile its own hue, with the
// luma cut into levels. Any output row may read any input row, so the whole input must be ready.
void drawPopArt(PictureFrames const& frames, RowRange rows, PopArtParameters const& art)
{
    int const width = frames.in.width;
    int const height = std::max(frames.in.height, 1);
    // These limits are the dimensions of `colours` below; raising one means enlarging the array as
    // well.
    int const tiles = std::clamp(art.tiles, 1, 8);
    int const levels = std::clamp(art.levels, 1, 16);
    // The colour of each level of each tile, and where each column of the output reads from.
    std::uint8_t colours[8 * 8][16][3];
    for (int tile = 0; tile < tiles * tiles; ++tile) {
        for (int level = 0; level < levels; ++level) {
            // Spreads the levels evenly from black to full value; four levels give 0, 1/3, 2/3 and
            // 1. A single level has no spread and would divide by zero, so it takes full value.
            double const value = levels == 1 ? 1.0 : static_cast<double>(level) / (levels - 1);
            double rgb[3];
            // Each tile turns the hue on by `art.hue`, counted along the rows of tiles;
            // colourOfHue wraps whole turns.
            colourOfHue(art.offset + art.hue * tile, std::clamp(art.saturation, 0.0, 1.0), value, rgb);
            // The components come as red, green, blue and are stored in the pixels' order, blue
            // first.
            colours[tile][level][0] = effectByte(rgb[2]);
            colours[tile][level][1] = effectByte(rgb[1]);
            colours[tile][level][2] = effectByte(rgb[0]);
        }
    }
    std::vector<int> sourceX(static_cast<std::size_t>(width));
    std::vector<int> tileColumn(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        // Whole-number division makes tiles of slightly unequal width when the width isn't a
        // multiple of the count.
        int const column = std::min(x * tiles / std::max(width, 1), tiles - 1);
        int const left = column * width / tiles;
        // At least 1, since a picture narrower than its number of tiles has tiles of no width, and
        // the next step divides by this.
        int const tileWidth = std::max((column + 1) * width / tiles - left, 1);
        tileColumn[static_cast<std::size_t>(x)] = column;
        // Stretches the place within the tile over the full width. With width 10 and 3 tiles, x =
        // 3 belongs to column 0, whose width is 3, so it maps to 3 * 10 / 3 = 10 and must be held
        // to 9.
        sourceX[static_cast<std::size_t>(x)] = std::min((x - left) * width / tileWidth, width - 1);
    }
    for (int y = rows.begin; y < rows.end; ++y) {
        // The rows follow the same arithmetic as the columns, worked out here because a row needs
        // it just once.
        int const tileRow = std::min(y * tiles / height, tiles - 1);
        int const tileTop = tileRow * height / tiles;
        int const tileHeight = std::max((tileRow + 1) * height / tiles - tileTop, 1);
        int const sourceY = std::min((y - tileTop) * height / tileHeight, height - 1);
        std::uint8_t const* source = frames.in.row(sourceY);
        std::uint8_t* out = frames.out.row(y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t const* pixel = source + sourceX[static_cast<std::size_t>(x)] * kBytesPerPixel;
            // The weights add up to 256, so white stays 255 after the shift.
            int const luma = (29 * pixel[0] + 150 * pixel[1] + 77 * pixel[2]) >> 8;
            // With four levels a luma of 200 gives 800 / 256 = 3, the brightest.
            int const level = std::min(luma * levels / 256, levels - 1);
            std::uint8_t const* colour = colours[tileRow * tiles + tileColumn[static_cast<std::size_t>(x)]][level];
            std::uint8_t* target = out + x * kBytesPerPixel;
            target[0] = colour[0];
            target[1] = colour[1];
            target[2] = colour[2];
            target[3] = pixel[3];
        }
    }
}

namespace {

    // Reads all three input colours for each output byte it writes, so `in` and `out` must be
    // different pixels. Rows of the matrix are the output channels and columns the input channels,
    // both blue, green, red.
    void channelMatrixPixel(std::uint8_t const* in, std::uint8_t* out, int const (&matrix)[3][3])
    {
        for (int channel = 0; channel < 3; ++channel) {
            int const value = matrix[channel][0] * in[0] + matrix[channel][1] * in[1] + matrix[channel][2] * in[2];
            // The entries count in 4096ths, 4096 being 1.0, and 2048 rounds to the nearest: an
            // entry of 2048 on a byte of 255 gives (522240 + 2048) >> 12 = 128.
            out[channel] = static_cast<std::uint8_t>(std::clamp((value + 2048) >> 12, 0, 255));
        }
        out[3] = in[3];
    }

#if defined(__SSE2__)

    // Four pixels through the matrix. Each output channel is one multiply-add of the pixels'
    // 16-bit channels with its row (blue and green summed in one lane, red in the next), the
    // pairs then summed; the matrix's entries and the products stay within their lanes.
    class ChannelMatrixSse2
    {
    public:
        // Lays out each matrix row twice, once for each of the two pixels in a register, with 0
        // against alpha so that it adds nothing. Entries are narrowed to 16 bits and must fit.
        explicit ChannelMatrixSse2(int const (&matrix)[3][3])
        {
            for (int channel = 0; channel < 3; ++channel)
                rows_[channel] = _mm_setr_epi16(static_cast<short>(matrix[channel][0]), static_cast<short>(matrix[channel][1]),
                                                static_cast<short>(matrix[channel][2]), 0,
                                                static_cast<short>(matrix[channel][0]), static_cast<short>(matrix[channel][1]),
                                                static_cast<short>(matrix[channel][2]), 0);
        }

        // Gives the bytes channelMatrixPixel would give for four pixels; reads and writes 16
        // bytes.
        void draw(std::uint8_t const* in, std::uint8_t* out) const
        {
            __m128i const pixels = _mm_loadu_si128(reinterpret_cast<__m128i const*>(in));
            __m128i const zero = _mm_setzero_si128();
            __m128i const low = _mm_unpacklo_epi8(pixels, zero);
            __m128i const high = _mm_unpackhi_epi8(pixels, zero);
            // Per channel the four pixels' values, rounded, as 32-bit lanes.
            __m128i values[3];
            for (int channel = 0; channel < 3; ++channel)
                values[channel] = channelOf(_mm_madd_epi16(low, rows_[channel]), _mm_madd_epi16(high, rows_[channel]));
            // Blue, green, red and alpha of each pixel back together: 16-bit lanes b g, r a.
            __m128i const alpha = _mm_srli_epi32(pixels, 24);
            // Turns three registers of one channel each back into pixels: b0 g0 b1 g1 and r0 a0 r1
            // a1 join as b0 g0 r0 a0 and b1 g1 r1 a1.
            __m128i const blueGreenLow = _mm_unpacklo_epi32(values[0], values[1]);
            __m128i const blueGreenHigh = _mm_unpackhi_epi32(values[0], values[1]);
            __m128i const redAlphaLow = _mm_unpacklo_epi32(values[2], alpha);
            __m128i const redAlphaHigh = _mm_unpackhi_epi32(values[2], alpha);
            // Narrows in two saturating steps, to signed 16 bits and then to unsigned bytes, which
            // together make the scalar code's clamp to 0 .. 255.
            __m128i const first = _mm_packs_epi32(_mm_unpacklo_epi64(blueGreenLow, redAlphaLow),
                                                  _mm_unpackhi_epi64(blueGreenLow, redAlphaLow));
            __m128i const second = _mm_packs_epi32(_mm_unpacklo_epi64(blueGreenHigh, redAlphaHigh),
                                                   _mm_unpackhi_epi64(blueGreenHigh, redAlphaHigh));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(first, second));
        }

    private:
        // The sums of the lane pairs of two pixels' multiply-adds each, rounded to whole ones.
        static __m128i channelOf(__m128i low, __m128i high)
        {
            // The casts merely relabel the bits so that the float shuffle can pick lanes from two
            // registers; no float arithmetic takes place.
            __m128 const lowLanes = _mm_castsi128_ps(low);
            __m128 const highLanes = _mm_castsi128_ps(high);
            // Even lanes hold the blue and green sums, odd lanes the red ones; adding them
            // completes each pixel's sum, in pixel order.
            __m128i const even = _mm_castps_si128(_mm_shuffle_ps(lowLanes, highLanes, _MM_SHUFFLE(2, 0, 2, 0)));
            __m128i const odd = _mm_castps_si128(_mm_shuffle_ps(lowLanes, highLanes, _MM_SHUFFLE(3, 1, 3, 1)));
            return _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(even, odd), _mm_set1_epi32(2048)), 12);
        }

        // One register for each output channel, holding its weights in the order of the pixels'
        // bytes.
        __m128i rows_[3];
    };

#endif

    // Draws one row, where `in` may be a frame's row or a row prepared in a buffer.
    template <bool kVector>
    void channelMatrixRow(std::uint8_t const* in, std::uint8_t* out, int width, int const (&matrix)[3][3])
    {
        int x = 0;
#if defined(__SSE2__)
        if (kVector) {
            ChannelMatrixSse2 const vector(matrix);
            // Stops before a group of four would pass the end of the row.
            for (; x + 4 <= width; x += 4)
                vector.draw(in + x * kBytesPerPixel, out + x * kBytesPerPixel);
        }
#endif
        // Takes the last pixels, up to three, or the whole row without the vector code.
        for (; x < width; ++x)
            channelMatrixPixel(in + x * kBytesPerPixel, out + x * kBytesPerPixel, matrix);
    }

    template <bool kVector>
    void drawChannelMatrixRows(PictureFrames const& frames, RowRange rows, int const (&matrix)[3][3])
    {
        for (int y = rows.begin; y < rows.end; ++y)
            channelMatrixRow<kVector>(frames.in.row(y), frames.out.row(y), frames.in.width, matrix);
    }

    // Whether every entry fits the vector code's 16-bit lanes.
    bool fitsVectorMatrix(int const (&matrix)[3][3])
    {
        for (auto const& row : matrix) {
            for (int const entry : row) {
                // In 4096ths these bounds are -8 and just under 8.
                if (entry < INT16_MIN || entry > INT16_MAX)
                    return false;
            }
        }
        return true;
    }

} // namespace

// The vector code narrows the entries without a test here, so the caller must keep each within 16
// bits.
void drawChannelMatrix(PictureFrames const& frames, RowRange rows, int const (&matrix)[3][3])
{
    drawChannelMatrixRows<true>(frames, rows, matrix);
}

void drawChannelMatrixPlain(PictureFrames const& frames, RowRange rows, int const (&matrix)[3][3])
{
    drawChannelMatrixRows<false>(frames, rows, matrix);
}

// Passes each colour byte through its channel's table and then the row through the matrix, so the
// matrix works on values already looked up.
void drawLookUpMatrix(PictureFrames const& frames, RowRange rows, std::uint8_t const (&tables)[3][256],
                      int const (&matrix)[3][3])
{
    int const width = frames.in.width;
    // Decided once for the whole call: an entry such as 40000, about 9.8, would change its value
    // in a 16-bit lane, so that matrix goes through the scalar code.
    bool const vector = fitsVectorMatrix(matrix);
    // Holds one row of looked-up pixels and is refilled for each; it leaves the input untouched
    // and keeps the matrix step's source apart from its target.
    std::vector<std::uint8_t> looked(static_cast<std::size_t>(std::max(width, 0)) * kBytesPerPixel);
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t const* in = frames.in.row(y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t const* pixel = in + x * kBytesPerPixel;
            std::uint8_t* into = &looked[static_cast<std::size_t>(x) * kBytesPerPixel];
            into[0] = tables[0][pixel[0]];
            into[1] = tables[1][pixel[1]];
            into[2] = tables[2][pixel[2]];
            into[3] = pixel[3];
        }
        if (vector)
            channelMatrixRow<true>(looked.data(), frames.out.row(y), width, matrix);
        else
            channelMatrixRow<false>(looked.data(), frames.out.row(y), width, matrix);
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
