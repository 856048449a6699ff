/*
 * Draws rows of an output picture by working backwards from the output pixel to the input pixels
 * or cell averages that colour it. The mirror copies from the reflected place, and the affine warp
 * turns places into fixed point and hands them in short pieces to a sampler. The mosaic takes two
 * passes: measure must have averaged the whole frame before draw paints a band of rows from the
 * stored averages. Each drawing function writes just the rows it is given and keeps no state
 * between rows.
 */
#include "Zanvel/Proc/Kernels/EffectGeometry.h"

#include "Zanvel/Proc/Kernels/GeometrySampler.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zanvel {
namespace Proc {
namespace Kernels {

namespace {

// Where a map turns the picture, a row's places cross the picture's rows every few dozen pixels:
// short runs of lines that the processor does not foresee. The next output row reads mostly the
// lines two rows below these places (the two rows it mixes lie one further down), which are
// asked of the cache a row ahead, once for each line's worth of pixels.
void fetchRowsBelow(FrameView const& in, std::int32_t const* xs, std::int32_t const* ys, int count)
{
    // 16 pixels of four bytes make 64 bytes, one cache line on common processors.
    int constexpr kPixelsALine = 16;
    int constexpr kRowsBelow = 2;
    for (int index = 0; index < count; index += kPixelsALine) {
        // Places may lie outside the picture, so both coordinates are clamped to keep the address
        // within it.
        int const x = std::clamp(xs[index] >> kFixedShift, 0, in.width - 1);
        int const y = std::clamp((ys[index] >> kFixedShift) + kRowsBelow, 0, in.height - 1);
        __builtin_prefetch(in.row(y) + x * kBytesPerPixel);
    }
}

} // namespace

void drawMirror(PictureFrames const& frames, RowRange rows, int vertical, int horizontal)
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    for (int y = rows.begin; y < rows.end; ++y) {
        int sourceY = y;
        // With a height of 5, rows 2, 3 and 4 read rows 2, 1 and 0: the middle row reads itself.
        if (vertical == 1 && y >= height / 2)
            sourceY = height - 1 - y;
        else if (vertical == 2 && y < height / 2)
            sourceY = height - 1 - y;
        std::uint8_t const* in = frames.in.row(sourceY);
        std::uint8_t* out = frames.out.row(y);
        // The whole row is copied first, and the loops below then overwrite one half. They read
        // from the input row, so pixels already replaced are not picked up again.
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
    // Having no more cells than pixels either way means each cell of a non-empty frame gets at
    // least one pixel.
    across_ = std::clamp(across, 1, std::max(in.width, 1));
    down_ = std::clamp(down, 1, std::max(in.height, 1));
    // 64 bits, since a 32-bit sum of bytes could overflow once a cell holds more than about 16.8
    // million pixels.
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(across_) * down_ * kBytesPerPixel, 0);
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(across_) * down_, 0);
    std::vector<int> columnOf(static_cast<std::size_t>(in.width));
    // Worked out once and reused for each row. With 10 pixels and 3 cells, pixels 0 to 3 fall in
    // cell 0, 4 to 6 in cell 1 and 7 to 9 in cell 2.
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
        // An empty frame leaves a cell without pixels; a count of 1 avoids dividing by zero and
        // gives 0.
        std::uint32_t const count = std::max<std::uint32_t>(counts[cell], 1);
        // Adding half the count rounds to the nearest: a sum of 7 over 2 pixels gives (7 + 1) / 2
        // = 4.
        for (int channel = 0; channel < kBytesPerPixel; ++channel)
            averages_[cell * kBytesPerPixel + channel] =
                static_cast<std::uint8_t>((sums[cell * kBytesPerPixel + channel] + count / 2) / count);
    }
}

// Clamping repeats the border cells outwards, which the interpolated drawing relies on when it
// asks for column -1 or across_. The pointer refers to averages_, so it holds only until the next
// measure.
std::uint8_t const* MosaicCells::averageAt(int column, int row) const
{
    column = std::clamp(column, 0, across_ - 1);
    row = std::clamp(row, 0, down_ - 1);
    return averages_.data() + (static_cast<std::size_t>(row) * across_ + column) * kBytesPerPixel;
}

// Takes just the size from the input frame; the colours come from measure.
void MosaicCells::draw(PictureFrames const& frames, RowRange rows, bool interpolated) const
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* out = frames.out.row(y);
        if (!interpolated) {
            // The same integer division as in measure, so the blocks drawn are the blocks averaged
            // when the frame size is the same.
            int const row = static_cast<int>(static_cast<long long>(y) * down_ / height);
            for (int x = 0; x < width; ++x) {
                int const column = static_cast<int>(static_cast<long long>(x) * across_ / width);
                std::memcpy(out + x * kBytesPerPixel, averageAt(column, row), kBytesPerPixel);
            }
            continue;
        }
        // Between the centres of the cells, bilinear.
        double const cellY = (y + 0.5) * down_ / height - 0.5;
        // Rounding down, not towards zero, keeps the fraction from going negative above the first
        // cell's centre.
        int const row = static_cast<int>(std::floor(cellY));
        int const weightY = weightOf(cellY - row);
        for (int x = 0; x < width; ++x) {
            // With 100 pixels and 4 cells, pixel 0 gives -0.48: column -1 with a fraction of 0.52,
            // where both neighbours clamp to cell 0 and the colour stays flat. Pixel 12 gives 0,
            // the centre of cell 0.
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
    // Moving one pixel right changes the place by (a, d), so a row needs only additions.
    std::int32_t const stepX = toFixed(map.a);
    std::int32_t const stepY = toFixed(map.d);
#if defined(__x86_64__)
    // Settled once per call, as neither the processor nor the input picture changes between rows.
    bool const fourAtATime = includesAvx2(fastestVectorCode()) && fitsFourPlaces(frames.in);
#endif
    std::int32_t xs[kGeometryPiece];
    std::int32_t ys[kGeometryPiece];
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* out = frames.out.row(y);
        // Each row starts afresh from the map, so rounding errors in the steps do not carry from
        // row to row and a row comes out the same whichever band it belongs to.
        std::int32_t fx = toFixed(map.b * y + map.c);
        std::int32_t fy = toFixed(map.e * y + map.f);
        for (int left = 0; left < frames.out.width; left += kGeometryPiece) {
            // The last piece of a row may be shorter than the buffers.
            int const count = std::min(kGeometryPiece, frames.out.width - left);
            // fx and fy run on from one piece to the next, so cutting the row into pieces does not
            // shift any place.
            for (int index = 0; index < count; ++index, fx += stepX, fy += stepY) {
                xs[index] = fx;
                ys[index] = fy;
            }
            // A row whose places keep to one row of the picture reads it as a stream.
            if (stepY != 0)
                fetchRowsBelow(frames.in, xs, ys, count);
#if defined(__x86_64__)
            if (fourAtATime) {
                sampleGeometryRowAvx2(frames.in, xs, ys, count, out + left * kBytesPerPixel);
                continue;
            }
#endif
            sampleGeometryRow(frames.in, xs, ys, count, out + left * kBytesPerPixel);
        }
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
