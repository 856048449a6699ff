#include "Zanvel/Proc/Kernels/EffectGeometry.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zanvel {
namespace Proc {
namespace Kernels {

namespace {

    std::uint32_t loadGeometryPixel(std::uint8_t const* pixel)
    {
        std::uint32_t value;
        std::memcpy(&value, pixel, sizeof value);
        return value;
    }

    // Two BGRA pixels mixed by `weight` (0 .. 256), two channels at a time in one word.
    std::uint32_t mixGeometryPixels(std::uint32_t a, std::uint32_t b, std::uint32_t weight)
    {
        std::uint32_t const keep = 256 - weight;
        std::uint32_t const blueRed = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
        std::uint32_t const greenAlpha = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
        return blueRed | greenAlpha;
    }

    // The picture at fixed-point coordinates, bilinear, held to the edge: the same sampling as
    // sampleBilinear, with the four channels of a pixel mixed at once.
    void sampleGeometryPixel(FrameView const& frame, std::int32_t fx, std::int32_t fy, std::uint8_t* out)
    {
        int x0 = fx >> kFixedShift;
        int y0 = fy >> kFixedShift;
        int x1 = x0 + 1;
        int y1 = y0 + 1;
        // Most samples lie inside, with both neighbours; only those at or beyond an edge are held.
        if (static_cast<unsigned>(x0) >= static_cast<unsigned>(frame.width - 1)
            || static_cast<unsigned>(y0) >= static_cast<unsigned>(frame.height - 1)) {
            fx = std::clamp(fx, 0, (frame.width - 1) << kFixedShift);
            fy = std::clamp(fy, 0, (frame.height - 1) << kFixedShift);
            x0 = fx >> kFixedShift;
            y0 = fy >> kFixedShift;
            x1 = std::min(x0 + 1, frame.width - 1);
            y1 = std::min(y0 + 1, frame.height - 1);
        }
        auto const wx = static_cast<std::uint32_t>((fx & (kFixedOne - 1)) >> (kFixedShift - 8));
        auto const wy = static_cast<std::uint32_t>((fy & (kFixedOne - 1)) >> (kFixedShift - 8));
        std::uint8_t const* top = frame.row(y0);
        std::uint8_t const* bottom = frame.row(y1);
        std::uint32_t const upper = mixGeometryPixels(loadGeometryPixel(top + x0 * kBytesPerPixel),
                                                      loadGeometryPixel(top + x1 * kBytesPerPixel), wx);
        std::uint32_t const lower = mixGeometryPixels(loadGeometryPixel(bottom + x0 * kBytesPerPixel),
                                                      loadGeometryPixel(bottom + x1 * kBytesPerPixel), wx);
        std::uint32_t const mixed = mixGeometryPixels(upper, lower, wy);
        std::memcpy(out, &mixed, sizeof mixed);
    }

    std::int32_t geometryFixed(double coordinate)
    {
        double const limit = 1 << 14;
        return static_cast<std::int32_t>(std::clamp(coordinate, -limit, limit) * kFixedOne);
    }

    // The most pixels a geometry row piece samples at once.
    int constexpr kGeometryPiece = 64;

#if defined(__SSE2__)

    // Whether a sample and its right and lower neighbours lie inside the frame.
    bool geometryInside(FrameView const& frame, std::int32_t fx, std::int32_t fy)
    {
        return static_cast<unsigned>(fx >> kFixedShift) < static_cast<unsigned>(frame.width - 1)
            && static_cast<unsigned>(fy >> kFixedShift) < static_cast<unsigned>(frame.height - 1);
    }

    // A weight of each of two samples in 16-bit lanes: the first's in lanes 0 .. 3, the second's
    // in 4 .. 7.
    [[gnu::always_inline]] inline __m128i geometryWeightsSse2(std::int32_t first, std::int32_t second)
    {
        __m128i const pair = _mm_cvtsi32_si128(static_cast<int>((static_cast<std::uint32_t>(second) << 16) | static_cast<std::uint32_t>(first)));
        __m128i const doubled = _mm_unpacklo_epi16(pair, pair);
        return _mm_unpacklo_epi32(doubled, doubled);
    }

    // (a * (256 - weight) + b * weight) >> 8 a channel, as mixGeometryPixels: every sum stays
    // below 2^16.
    [[gnu::always_inline]] inline __m128i mixGeometryLanesSse2(__m128i a, __m128i b, __m128i weight)
    {
        __m128i const keep = _mm_sub_epi16(_mm_set1_epi16(256), weight);
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, weight)), 8);
    }

    // Two samples inside the frame, as sampleGeometryPixel gives them.
    [[gnu::always_inline]] inline void sampleGeometryPairSse2(FrameView const& frame, std::int32_t const* xs,
                                                              std::int32_t const* ys, std::uint8_t* out)
    {
        __m128i const zero = _mm_setzero_si128();
        std::uint8_t const* first = frame.row(ys[0] >> kFixedShift) + (xs[0] >> kFixedShift) * kBytesPerPixel;
        std::uint8_t const* second = frame.row(ys[1] >> kFixedShift) + (xs[1] >> kFixedShift) * kBytesPerPixel;
        // Each register: the first sample's left pixel, the second's, the first's right, the second's.
        __m128i const top = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(first)),
                                               _mm_loadl_epi64(reinterpret_cast<__m128i const*>(second)));
        __m128i const bottom = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(first + frame.stride)),
                                                  _mm_loadl_epi64(reinterpret_cast<__m128i const*>(second + frame.stride)));
        __m128i const across = geometryWeightsSse2((xs[0] & (kFixedOne - 1)) >> (kFixedShift - 8),
                                                   (xs[1] & (kFixedOne - 1)) >> (kFixedShift - 8));
        __m128i const down = geometryWeightsSse2((ys[0] & (kFixedOne - 1)) >> (kFixedShift - 8),
                                                 (ys[1] & (kFixedOne - 1)) >> (kFixedShift - 8));
        __m128i const upper = mixGeometryLanesSse2(_mm_unpacklo_epi8(top, zero), _mm_unpackhi_epi8(top, zero), across);
        __m128i const lower = mixGeometryLanesSse2(_mm_unpacklo_epi8(bottom, zero), _mm_unpackhi_epi8(bottom, zero), across);
        __m128i const mixed = mixGeometryLanesSse2(upper, lower, down);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(mixed, mixed));
    }

#endif

    // Runs `drawPiece(y, left, right)` over the rows in tiles of a few dozen pixels either
    // way: a turned picture is read across many of its rows for one output row, and a tile's
    // pixels read rows that stay in the cache.
    template <class DrawPiece>
    void forGeometryTiles(PictureFrames const& frames, RowRange rows, DrawPiece const& drawPiece)
    {
        int constexpr kTileWidth = kGeometryPiece;
        int constexpr kTileHeight = 32;
        int const width = frames.out.width;
        for (int top = rows.begin; top < rows.end; top += kTileHeight) {
            int const bottom = std::min(top + kTileHeight, rows.end);
            for (int left = 0; left < width; left += kTileWidth) {
                int const right = std::min(left + kTileWidth, width);
                for (int y = top; y < bottom; ++y)
                    drawPiece(y, left, right);
            }
        }
    }

} // namespace

void sampleGeometryRowPlain(FrameView const& frame, std::int32_t const* xs, std::int32_t const* ys, int count,
                            std::uint8_t* out)
{
    for (int index = 0; index < count; ++index)
        sampleGeometryPixel(frame, xs[index], ys[index], out + index * kBytesPerPixel);
}

#if defined(__SSE2__)

void sampleGeometryRow(FrameView const& frame, std::int32_t const* xs, std::int32_t const* ys, int count, std::uint8_t* out)
{
    int index = 0;
    for (; index + 1 < count; index += 2) {
        std::uint8_t* target = out + index * kBytesPerPixel;
        if (geometryInside(frame, xs[index], ys[index]) && geometryInside(frame, xs[index + 1], ys[index + 1])) {
            sampleGeometryPairSse2(frame, xs + index, ys + index, target);
        } else {
            sampleGeometryPixel(frame, xs[index], ys[index], target);
            sampleGeometryPixel(frame, xs[index + 1], ys[index + 1], target + kBytesPerPixel);
        }
    }
    if (index < count)
        sampleGeometryPixel(frame, xs[index], ys[index], out + index * kBytesPerPixel);
}

#else

void sampleGeometryRow(FrameView const& frame, std::int32_t const* xs, std::int32_t const* ys, int count, std::uint8_t* out)
{
    sampleGeometryRowPlain(frame, xs, ys, count, out);
}

#endif

void drawMirror(PictureFrames const& frames, RowRange rows, int vertical, int horizontal)
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    for (int y = rows.begin; y < rows.end; ++y) {
        int sourceY = y;
        if (vertical == 1 && y >= height / 2)
            sourceY = height - 1 - y;
        else if (vertical == 2 && y < height / 2)
            sourceY = height - 1 - y;
        std::uint8_t const* in = frames.in.row(sourceY);
        std::uint8_t* out = frames.out.row(y);
        copyRow(in, out, width);
        if (horizontal == 1) {
            for (int x = width / 2; x < width; ++x)
                std::memcpy(out + x * kBytesPerPixel, in + (width - 1 - x) * kBytesPerPixel, kBytesPerPixel);
        } else if (horizontal == 2) {
            for (int x = 0; x < width / 2; ++x)
                std::memcpy(out + x * kBytesPerPixel, in + (width - 1 - x) * kBytesPerPixel, kBytesPerPixel);
        }
    }
}

void MosaicCells::measure(FrameView const& in, int across, int down)
{
    across_ = std::clamp(across, 1, std::max(in.width, 1));
    down_ = std::clamp(down, 1, std::max(in.height, 1));
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(across_) * down_ * kBytesPerPixel, 0);
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(across_) * down_, 0);
    std::vector<int> columnOf(static_cast<std::size_t>(in.width));
    for (int x = 0; x < in.width; ++x)
        columnOf[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long long>(x) * across_ / in.width);
    for (int y = 0; y < in.height; ++y) {
        int const row = static_cast<int>(static_cast<long long>(y) * down_ / in.height);
        std::uint8_t const* pixel = in.row(y);
        for (int x = 0; x < in.width; ++x, pixel += kBytesPerPixel) {
            std::size_t const cell = static_cast<std::size_t>(row) * across_ + columnOf[static_cast<std::size_t>(x)];
            for (int channel = 0; channel < kBytesPerPixel; ++channel)
                sums[cell * kBytesPerPixel + channel] += pixel[channel];
            ++counts[cell];
        }
    }
    averages_.assign(sums.size(), 0);
    for (std::size_t cell = 0; cell < counts.size(); ++cell) {
        std::uint32_t const count = std::max<std::uint32_t>(counts[cell], 1);
        for (int channel = 0; channel < kBytesPerPixel; ++channel)
            averages_[cell * kBytesPerPixel + channel] =
                static_cast<std::uint8_t>((sums[cell * kBytesPerPixel + channel] + count / 2) / count);
    }
}

std::uint8_t const* MosaicCells::averageAt(int column, int row) const
{
    column = std::clamp(column, 0, across_ - 1);
    row = std::clamp(row, 0, down_ - 1);
    return averages_.data() + (static_cast<std::size_t>(row) * across_ + column) * kBytesPerPixel;
}

void MosaicCells::draw(PictureFrames const& frames, RowRange rows, bool interpolated) const
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* out = frames.out.row(y);
        if (!interpolated) {
            int const row = static_cast<int>(static_cast<long long>(y) * down_ / height);
            for (int x = 0; x < width; ++x) {
                int const column = static_cast<int>(static_cast<long long>(x) * across_ / width);
                std::memcpy(out + x * kBytesPerPixel, averageAt(column, row), kBytesPerPixel);
            }
            continue;
        }
        // Between the centres of the cells, bilinear.
        double const cellY = (y + 0.5) * down_ / height - 0.5;
        int const row = static_cast<int>(std::floor(cellY));
        int const weightY = weightOf(cellY - row);
        for (int x = 0; x < width; ++x) {
            double const cellX = (x + 0.5) * across_ / width - 0.5;
            int const column = static_cast<int>(std::floor(cellX));
            int const weightX = weightOf(cellX - column);
            std::uint8_t const* topLeft = averageAt(column, row);
            std::uint8_t const* topRight = averageAt(column + 1, row);
            std::uint8_t const* bottomLeft = averageAt(column, row + 1);
            std::uint8_t const* bottomRight = averageAt(column + 1, row + 1);
            for (int channel = 0; channel < kBytesPerPixel; ++channel) {
                int const top = mixByte(topLeft[channel], topRight[channel], weightX);
                int const bottom = mixByte(bottomLeft[channel], bottomRight[channel], weightX);
                out[x * kBytesPerPixel + channel] = mixByte(top, bottom, weightY);
            }
        }
    }
}

void drawAffine(PictureFrames const& frames, RowRange rows, AffineMap const& map)
{
    std::int32_t const stepX = toFixed(map.a);
    std::int32_t const stepY = toFixed(map.d);
    std::int32_t xs[kGeometryPiece];
    std::int32_t ys[kGeometryPiece];
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* out = frames.out.row(y);
        std::int32_t fx = toFixed(map.b * y + map.c);
        std::int32_t fy = toFixed(map.e * y + map.f);
        for (int left = 0; left < frames.out.width; left += kGeometryPiece) {
            int const count = std::min(kGeometryPiece, frames.out.width - left);
            for (int index = 0; index < count; ++index, fx += stepX, fy += stepY) {
                xs[index] = fx;
                ys[index] = fy;
            }
            sampleGeometryRow(frames.in, xs, ys, count, out + left * kBytesPerPixel);
        }
    }
}

void drawTwirl(PictureFrames const& frames, RowRange rows, double turns, double twirl)
{
    double const centreX = (frames.in.width - 1) * 0.5;
    double const centreY = (frames.in.height - 1) * 0.5;
    double const reach = std::max(centreX * centreX + centreY * centreY, 1.0);
    // The turn of a pixel depends on its distance from the centre only: one table over the
    // squared distance, from the centre (0) to the corners (1).
    int constexpr kSteps = 4096;
    std::vector<float> cosines(kSteps + 1);
    std::vector<float> sines(kSteps + 1);
    for (int step = 0; step <= kSteps; ++step) {
        double const distance = std::sqrt(static_cast<double>(step) / kSteps);
        double const angle = 2.0 * kPi * (turns + twirl * (1.0 - distance) * (1.0 - distance));
        cosines[static_cast<std::size_t>(step)] = static_cast<float>(std::cos(angle));
        sines[static_cast<std::size_t>(step)] = static_cast<float>(std::sin(angle));
    }
    double const toStep = kSteps / reach;
    std::int32_t xs[kGeometryPiece];
    std::int32_t ys[kGeometryPiece];
    forGeometryTiles(frames, rows, [&](int y, int left, int right) {
        double const dy = y - centreY;
        for (int x = left; x < right; ++x) {
            double const dx = x - centreX;
            auto const step = static_cast<std::size_t>(std::min((dx * dx + dy * dy) * toStep, static_cast<double>(kSteps)));
            double const cosine = cosines[step];
            double const sine = sines[step];
            xs[x - left] = geometryFixed(centreX + dx * cosine - dy * sine);
            ys[x - left] = geometryFixed(centreY + dx * sine + dy * cosine);
        }
        sampleGeometryRow(frames.in, xs, ys, right - left, frames.out.row(y) + left * kBytesPerPixel);
    });
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
