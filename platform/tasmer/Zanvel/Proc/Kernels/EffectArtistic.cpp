/*
 * Draws three effects from an input frame into an output frame: scattered pixels, film-strip bands
 * and averaged brush strokes. Each call fills just the rows it is given, and a pixel's result
 * depends on its position, the parameters and, for the film strip, the time, so a picture can be
 * split into row ranges in any order. The scatter and the strokes read pixels well outside their
 * own rows, so the whole input must be ready and must not share memory with the output. Both take
 * their randomness from one position hash, which keeps the pattern still from frame to frame.
 */
#include "Zanvel/Proc/Kernels/EffectArtistic.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/PixelOpsSse2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

    // A well-mixed 32-bit hash of a position.
    std::uint32_t positionHash(int x, int y)
    {
        // Unsigned arithmetic wraps by definition, so large products are well defined here and the
        // same position gives the same value in whichever row range it is drawn.
        std::uint32_t value = static_cast<std::uint32_t>(x) * 0x27D4EB2Fu + static_cast<std::uint32_t>(y) * 0x85EBCA77u;
        value ^= value >> 15;
        value *= 0x2C1B3C6Du;
        value ^= value >> 13;
        value *= 0x297A2D39u;
        value ^= value >> 16;
        return value;
    }

} // namespace

namespace {

    // Where the moved pixels of one diffused row come from.
    struct DiffuseMoves
    {
        // Each moved pixel's place in the row, and the byte offset of its source in the picture.
        std::vector<int> places;
        // Kept in step with `places`: entry n of both describes one move.
        std::vector<std::ptrdiff_t> sources;
    };

    // The settings of a diffusion in the integer form the hash bits are compared with and scaled
    // by.
    struct DiffuseRule
    {
        int distance;
        // Held against the low 16 bits of the hash: a probability of 0.5 gives 32767, so values 0
        // to 32766 move their pixel, and 0 moves none.
        std::uint32_t chance;
        // The number of possible shifts along one axis, 2 * distance + 1, zero included.
        std::uint32_t span;
    };

    // The moves of row y, each source asked of the cache at once: the sources lie scattered over
    // rows far apart, and a row's worth on its way while the row before is copied hides their wait.
    void planDiffuseRow(FrameView const& in, DiffuseRule const& rule, int y, std::vector<std::uint32_t>& hashes,
                        DiffuseMoves& moves)
    {
        int const width = in.width;
        int const body = vectorBody(width);
        // The hashes first, in a loop that vectorises.
        for (int x = 0; x < body; ++x)
            hashes[static_cast<std::size_t>(x)] = positionHash(x, y);
        // The same hash for the columns left over by the loop above; the split changes speed, not
        // values.
        for (int x = body; x < width; ++x)
            hashes[static_cast<std::size_t>(x)] = positionHash(x, y);
        // Clearing keeps the vectors' capacity, so later rows seldom need to allocate.
        moves.places.clear();
        moves.sources.clear();
        for (int x = 0; x < width; ++x) {
            std::uint32_t const hash = hashes[static_cast<std::size_t>(x)];
            // The chance uses bits 0 to 15, the shift across bits 16 to 23 and the shift down bits
            // 24 to 31, so the three don't steer one another.
            if ((hash & 0xFFFF) >= rule.chance)
                continue;
            // Scales a byte to a shift of -distance to distance. With distance 2 the span is 5:
            // byte 0 gives 0 - 2 = -2, and byte 255 gives 1275 >> 8 = 4, less 2 = 2. The clamp
            // makes a source beyond the frame its border pixel.
            int const sx = std::clamp(x + static_cast<int>(((hash >> 16) & 0xFF) * rule.span >> 8) - rule.distance, 0, width - 1);
            int const sy = std::clamp(y + static_cast<int>((hash >> 24) * rule.span >> 8) - rule.distance, 0, in.height - 1);
            // Widened before the multiplication, so that the offset of a low row in a big picture
            // doesn't overflow an int.
            std::ptrdiff_t const source = static_cast<std::ptrdiff_t>(sy) * in.stride + sx * kBytesPerPixel;
            __builtin_prefetch(in.data + source);
            moves.places.push_back(x);
            moves.sources.push_back(source);
        }
    }

} // namespace

// Copies each row whole and then overwrites the moved pixels, while the plan of the next row is
// already fetching its sources. A distance of 0 or less leaves a plain copy.
void drawDiffuse(PictureFrames const& frames, RowRange rows, int distance, double probability)
{
    int const width = frames.in.width;
    DiffuseRule const rule{distance, static_cast<std::uint32_t>(std::clamp(probability, 0.0, 1.0) * 65535.0),
                           static_cast<std::uint32_t>(2 * distance + 1)};
    std::vector<std::uint32_t> hashes(static_cast<std::size_t>(std::max(width, 0)));
    // Two plans used in turn: the row being copied and the row after it.
    DiffuseMoves moves[2];
    // The loop plans just the row after the current one, so the first row needs its plan
    // beforehand.
    if (distance > 0 && rows.begin < rows.end)
        planDiffuseRow(frames.in, rule, rows.begin, hashes, moves[0]);
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* out = frames.out.row(y);
        copyRow(frames.in.row(y), out, width);
        if (distance <= 0)
            continue;
        // With rows starting at 10, row 10 uses slot 0, row 11 slot 1 and row 12 slot 0 again.
        // Planning row y + 1 therefore fills the other slot and leaves `current` intact.
        DiffuseMoves const& current = moves[(y - rows.begin) % 2];
        if (y + 1 < rows.end)
            planDiffuseRow(frames.in, rule, y + 1, hashes, moves[(y + 1 - rows.begin) % 2]);
        // Sources are read from the input, not from `out`, so a moved pixel can't be picked up and
        // moved a second time. All four bytes move, alpha included.
        for (std::size_t move = 0; move < current.places.size(); ++move)
            std::memcpy(out + current.places[move] * kBytesPerPixel, frames.in.data + current.sources[move], kBytesPerPixel);
    }
}

// Copies each row, then paints film or hole colour over the pixels inside the two bands.
void drawFilmStrip(PictureFrames const& frames, RowRange rows, bool vertical, double bandShare)
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    // At least one pixel, so a tiny picture still has bands. A shorter side of 400 with a share of
    // 0.125 gives a band of 50, holes of 25 and a pitch of 50.
    int const band = std::max(static_cast<int>(std::min(width, height) * bandShare), 1);
    int const hole = std::max(band / 2, 1);
    int const pitch = std::max(hole * 2, 2);
    // The holes move on by one pitch every eighth of a second.
    int const travel = static_cast<int>(std::llround(frames.seconds * 8.0 * pitch)) % pitch;
    // Alpha is 255 in both colours, so the bands come out opaque even over a transparent picture.
    std::uint8_t const film[4] = {20, 16, 14, 255};
    std::uint8_t const light[4] = {235, 240, 240, 255};
    auto const inHole = [&](int along, int across) {
        // The remainder takes the sign of its dividend, so a negative time would give a negative
        // phase; adding the pitch lifts it. With pitch 50, along 0 and travel -10 the phase is 40,
        // in the gap.
        int const phase = ((along + travel) % pitch + pitch) % pitch;
        // Centres the hole across the band: for a band of 50 and a hole of 25, places 13 to 37 are
        // light.
        return phase < hole && std::abs(across - band / 2) <= hole / 2;
    };
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* out = frames.out.row(y);
        copyRow(frames.in.row(y), out, width);
        for (int x = 0; x < width; ++x) {
            // Null means the pixel lies outside the bands and keeps the copied picture.
            std::uint8_t const* colour = nullptr;
            if (vertical && (x < band || x >= width - band)) {
                int const across = x < band ? x : x - (width - band);
                colour = inHole(y, across) ? light : film;
            } else if (!vertical && (y < band || y >= height - band)) {
                int const across = y < band ? y : y - (height - band);
                colour = inHole(x, across) ? light : film;
            }
            if (colour)
                std::memcpy(out + x * kBytesPerPixel, colour, kBytesPerPixel);
        }
    }
}

namespace {

    // Fixes the divisor in brushValue and the multiplier in brushTripleSse2, so a change here must
    // reach both, and the width of their sums.
    int constexpr kBrushPoints = 5;

    // Where the points of a stroke lie around its centre.
    struct BrushShape
    {
        int offsetX[kBrushPoints] = {};
        int offsetY[kBrushPoints] = {};
        // The same points as single byte offsets, valid for the input's stride alone and used
        // where no clamping is needed.
        std::ptrdiff_t pointOffsets[kBrushPoints] = {};
        // How far a stroke's points can reach from the pixel, the wandering included.
        int reachX = 0;
        int reachY = 0;
    };

    // Places the points evenly from one end of the stroke to the other and measures how far they
    // reach.
    BrushShape brushShapeOf(BrushStrokes const& brush, std::ptrdiff_t stride)
    {
        BrushShape shape;
        for (int point = 0; point < kBrushPoints; ++point) {
            // Runs from minus half to plus half the length: a length of 8 gives -4, -2, 0, 2 and
            // 4, so the middle point is the centre itself.
            double const along = (point - (kBrushPoints - 1) * 0.5) / (kBrushPoints - 1) * brush.length;
            shape.offsetX[point] = static_cast<int>(std::lround(along * std::cos(brush.angle)));
            shape.offsetY[point] = static_cast<int>(std::lround(along * std::sin(brush.angle)));
            shape.reachX = std::max(shape.reachX, std::abs(shape.offsetX[point]));
            shape.reachY = std::max(shape.reachY, std::abs(shape.offsetY[point]));
            shape.pointOffsets[point] = shape.offsetY[point] * stride + shape.offsetX[point] * kBytesPerPixel;
        }
        // The wandering moves all points together, so it adds once to the farthest point; the
        // inside tests rely on this sum.
        shape.reachX += brush.roughness;
        shape.reachY += brush.roughness;
        return shape;
    }

    std::uint8_t brushValue(int sum, bool posterised)
    {
        // Posterising maps 0 to 255 onto levels 0 to 5 and spreads them in steps of 51: 128 * 6 /
        // 256 = 3 becomes 153, and 255 becomes 5 * 51 = 255.
        int const value = sum / kBrushPoints;
        return static_cast<std::uint8_t>(posterised ? (value * 6 / 256) * 51 : value);
    }

#if defined(__SSE2__)

    // Three pixels of a stroke whose points all lie inside the frame, as the plain loop draws
    // them, `centre` the first one's jittered centre; writes four pixels, the fourth to be
    // drawn again after. Division by five is the high half of the product with 2^16 / 5
    // rounded up, exact for sums up to 5 x 255.
    void brushTripleSse2(std::uint8_t const* centre, BrushShape const& shape, bool posterised, std::uint8_t const* in,
                         std::uint8_t* out)
    {
        __m128i const zero = _mm_setzero_si128();
        __m128i low = zero;
        __m128i high = zero;
        for (std::ptrdiff_t const offset : shape.pointOffsets) {
            // Reads four pixels at each point although three are wanted, so the caller must make
            // sure the fourth lies in the frame too.
            __m128i const pixels = _mm_loadu_si128(reinterpret_cast<__m128i const*>(centre + offset));
            low = _mm_add_epi16(low, _mm_unpacklo_epi8(pixels, zero));
            high = _mm_add_epi16(high, _mm_unpackhi_epi8(pixels, zero));
        }
        // A sum of 1274 gives 1274 * 13108 >> 16 = 254, as 1274 / 5 does.
        __m128i const fifth = _mm_set1_epi16(13108);
        low = _mm_mulhi_epu16(low, fifth);
        high = _mm_mulhi_epu16(high, fifth);
        if (posterised) {
            __m128i const six = _mm_set1_epi16(6);
            __m128i const step = _mm_set1_epi16(51);
            low = _mm_mullo_epi16(_mm_srli_epi16(_mm_mullo_epi16(low, six), 8), step);
            high = _mm_mullo_epi16(_mm_srli_epi16(_mm_mullo_epi16(high, six), 8), step);
        }
        // Picks the top byte of each pixel: alpha comes from the pixel itself, the colours from
        // the stroke.
        __m128i const alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        __m128i const own = _mm_loadu_si128(reinterpret_cast<__m128i const*>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_or_si128(_mm_and_si128(own, alpha), _mm_andnot_si128(alpha, _mm_packus_epi16(low, high))));
    }

#endif

    // `kVector` allows the SSE2 path for blocks well inside the frame; where SSE2 isn't built in,
    // both forms run the same scalar loops.
    template <bool kVector>
    void drawBrushStrokesRows(PictureFrames const& frames, RowRange rows, BrushStrokes const& brush)
    {
        int const width = frames.in.width;
        int const height = frames.in.height;
        BrushShape const shape = brushShapeOf(brush, frames.in.stride);
        auto const span = static_cast<std::uint32_t>(2 * brush.roughness + 1);
        // A stroke's wandering is fixed for each block of 3 x 3 pixels: worked out once for a row
        // of blocks, in a loop that vectorises, and read by its three rows of pixels.
        std::vector<int> jittersX(static_cast<std::size_t>(width + 2) / 3);
        std::vector<int> jittersY(jittersX.size());
        // No block row has this number, so the first row always fills the jitters, even when the
        // range starts in the middle of a block.
        int jitterRow = -1;
        for (int y = rows.begin; y < rows.end; ++y) {
            std::uint8_t const* in = frames.in.row(y);
            std::uint8_t* out = frames.out.row(y);
            // Where no point of a stroke can leave the frame, the points are read without holding.
            bool const rowInside = y - shape.reachY >= 0 && y + shape.reachY < height;
            if (y / 3 != jitterRow) {
                jitterRow = y / 3;
                for (std::size_t index = 0; index < jittersX.size(); ++index) {
                    // Hashed by block, not by pixel, so its nine pixels wander alike.
                    std::uint32_t const hash = positionHash(static_cast<int>(index), jitterRow);
                    // Scales one hash byte to -roughness to roughness, as the diffusion does; the
                    // next byte serves the other axis.
                    jittersX[index] = static_cast<int>((hash & 0xFF) * span >> 8) - brush.roughness;
                    jittersY[index] = static_cast<int>(((hash >> 8) & 0xFF) * span >> 8) - brush.roughness;
                }
            }
            for (int block = 0; block < width; block += 3) {
                int const jitterX = jittersX[static_cast<std::size_t>(block / 3)];
                int const jitterY = jittersY[static_cast<std::size_t>(block / 3)];
                // Tests the left edge for the block's first pixel, which covers the others; the
                // right edge is tested further down.
                bool const blockInside = rowInside && block - shape.reachX >= 0;
#if defined(__SSE2__)
                // The extra 3 covers the fourth pixel that is read and written. It also guarantees
                // a following block, which redraws that pixel with its own jitter, so blocks must
                // run from left to right.
                if (kVector && blockInside && block + 3 + shape.reachX < width) {
                    std::uint8_t const* centre = frames.in.row(y + jitterY) + (block + jitterX) * kBytesPerPixel;
                    brushTripleSse2(centre, shape, brush.posterised, in + block * kBytesPerPixel, out + block * kBytesPerPixel);
                    continue;
                }
#endif
                for (int x = block; x < std::min(block + 3, width); ++x) {
                    int sums[3] = {};
                    if (blockInside && x + shape.reachX < width) {
                        std::uint8_t const* centre = frames.in.row(y + jitterY) + (x + jitterX) * kBytesPerPixel;
                        for (std::ptrdiff_t const offset : shape.pointOffsets) {
                            for (int channel = 0; channel < 3; ++channel)
                                sums[channel] += centre[offset + channel];
                        }
                    } else {
                        // Points outside the frame take the nearest border pixel and still count,
                        // so the divisor stays five.
                        for (int point = 0; point < kBrushPoints; ++point) {
                            int const sx = std::clamp(x + jitterX + shape.offsetX[point], 0, width - 1);
                            int const sy = std::clamp(y + jitterY + shape.offsetY[point], 0, height - 1);
                            std::uint8_t const* source = frames.in.row(sy) + sx * kBytesPerPixel;
                            for (int channel = 0; channel < 3; ++channel)
                                sums[channel] += source[channel];
                        }
                    }
                    std::uint8_t* target = out + x * kBytesPerPixel;
                    for (int channel = 0; channel < 3; ++channel)
                        target[channel] = brushValue(sums[channel], brush.posterised);
                    target[3] = in[x * kBytesPerPixel + 3];
                }
            }
        }
    }

} // namespace

void drawBrushStrokes(PictureFrames const& frames, RowRange rows, BrushStrokes const& brush)
{
    drawBrushStrokesRows<true>(frames, rows, brush);
}

// Sends each block through the scalar loops, whatever its place in the frame.
void drawBrushStrokesPlain(PictureFrames const& frames, RowRange rows, BrushStrokes const& brush)
{
    drawBrushStrokesRows<false>(frames, rows, brush);
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
