#include "Zanvel/Proc/Kernels/EffectArtistic.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/PixelOpsSse2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

    int artisticLuma(std::uint8_t const* pixel)
    {
        return (29 * pixel[0] + 150 * pixel[1] + 77 * pixel[2]) >> 8;
    }

    std::uint8_t artisticByte(int value)
    {
        return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }

    // A well-mixed 32-bit hash of a position.
    std::uint32_t positionHash(int x, int y)
    {
        std::uint32_t value = static_cast<std::uint32_t>(x) * 0x27D4EB2Fu + static_cast<std::uint32_t>(y) * 0x85EBCA77u;
        value ^= value >> 15;
        value *= 0x2C1B3C6Du;
        value ^= value >> 13;
        value *= 0x297A2D39u;
        value ^= value >> 16;
        return value;
    }

} // namespace

void drawColourExchange(PictureFrames const& frames, RowRange rows, MixColour colour)
{
    int const weight = kWeightOne / 4;
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t const* in = frames.in.row(y);
        std::uint8_t* out = frames.out.row(y);
        for (int x = 0; x < frames.in.width; ++x, in += kBytesPerPixel, out += kBytesPerPixel) {
            int const luma = artisticLuma(in);
            out[0] = mixByte(in[2], (colour.blue * luma + 127) / 255, weight);
            out[1] = mixByte(in[1], (colour.green * luma + 127) / 255, weight);
            out[2] = mixByte(in[0], (colour.red * luma + 127) / 255, weight);
            out[3] = in[3];
        }
    }
}

void drawColourDistinguish(PictureFrames const& frames, RowRange rows, MixColour keep, MixColour tint)
{
    int constexpr kReach = 147; // a third of 255 * sqrt(3)
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t const* in = frames.in.row(y);
        std::uint8_t* out = frames.out.row(y);
        for (int x = 0; x < frames.in.width; ++x, in += kBytesPerPixel, out += kBytesPerPixel) {
            int const db = in[0] - keep.blue;
            int const dg = in[1] - keep.green;
            int const dr = in[2] - keep.red;
            if (db * db + dg * dg + dr * dr <= kReach * kReach) {
                std::memcpy(out, in, kBytesPerPixel);
                continue;
            }
            int const luma = artisticLuma(in);
            out[0] = artisticByte(luma + tint.blue / 4);
            out[1] = artisticByte(luma + tint.green / 4);
            out[2] = artisticByte(luma + tint.red / 4);
            out[3] = in[3];
        }
    }
}

void drawColourField(PictureFrames const& frames, RowRange rows, double threshold, double contrast, MixColour field)
{
    int const limit = static_cast<int>(std::lround(threshold * 255.0));
    int const gain = static_cast<int>(std::lround((1.0 + contrast) * kWeightOne));
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t const* in = frames.in.row(y);
        std::uint8_t* out = frames.out.row(y);
        for (int x = 0; x < frames.in.width; ++x, in += kBytesPerPixel, out += kBytesPerPixel) {
            if (artisticLuma(in) > limit) {
                out[0] = field.blue;
                out[1] = field.green;
                out[2] = field.red;
            } else {
                for (int channel = 0; channel < 3; ++channel)
                    out[channel] = artisticByte(128 + (((in[channel] - 128) * gain) >> kWeightShift));
            }
            out[3] = in[3];
        }
    }
}

void drawDiffuse(PictureFrames const& frames, RowRange rows, int distance, double probability)
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    auto const chance = static_cast<std::uint32_t>(std::clamp(probability, 0.0, 1.0) * 65535.0);
    auto const span = static_cast<std::uint32_t>(2 * distance + 1);
    // A row's hashes first, in a loop that vectorises.
    std::vector<std::uint32_t> hashes(static_cast<std::size_t>(std::max(width, 0)));
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* out = frames.out.row(y);
        copyRow(frames.in.row(y), out, width);
        if (distance <= 0)
            continue;
        int const body = vectorBody(width);
        for (int x = 0; x < body; ++x)
            hashes[static_cast<std::size_t>(x)] = positionHash(x, y);
        for (int x = body; x < width; ++x)
            hashes[static_cast<std::size_t>(x)] = positionHash(x, y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t const hash = hashes[static_cast<std::size_t>(x)];
            if ((hash & 0xFFFF) >= chance)
                continue;
            int const sx = std::clamp(x + static_cast<int>(((hash >> 16) & 0xFF) * span >> 8) - distance, 0, width - 1);
            int const sy = std::clamp(y + static_cast<int>((hash >> 24) * span >> 8) - distance, 0, height - 1);
            std::memcpy(out + x * kBytesPerPixel, frames.in.row(sy) + sx * kBytesPerPixel, kBytesPerPixel);
        }
    }
}

void drawFilmStrip(PictureFrames const& frames, RowRange rows, bool vertical, double bandShare)
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    int const band = std::max(static_cast<int>(std::min(width, height) * bandShare), 1);
    int const hole = std::max(band / 2, 1);
    int const pitch = std::max(hole * 2, 2);
    // The holes move on by one pitch every eighth of a second.
    int const travel = static_cast<int>(std::llround(frames.seconds * 8.0 * pitch)) % pitch;
    std::uint8_t const film[4] = {20, 16, 14, 255};
    std::uint8_t const light[4] = {235, 240, 240, 255};
    auto const inHole = [&](int along, int across) {
        int const phase = ((along + travel) % pitch + pitch) % pitch;
        return phase < hole && std::abs(across - band / 2) <= hole / 2;
    };
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* out = frames.out.row(y);
        copyRow(frames.in.row(y), out, width);
        for (int x = 0; x < width; ++x) {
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

void drawBrushStrokes(PictureFrames const& frames, RowRange rows, BrushStrokes const& brush)
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    int constexpr kPoints = 5;
    int offsetX[kPoints];
    int offsetY[kPoints];
    for (int point = 0; point < kPoints; ++point) {
        double const along = (point - (kPoints - 1) * 0.5) / (kPoints - 1) * brush.length;
        offsetX[point] = static_cast<int>(std::lround(along * std::cos(brush.angle)));
        offsetY[point] = static_cast<int>(std::lround(along * std::sin(brush.angle)));
    }
    auto const span = static_cast<std::uint32_t>(2 * brush.roughness + 1);
    // Where no point of a stroke can leave the frame, the points are read without holding.
    int reachX = 0;
    int reachY = 0;
    std::ptrdiff_t pointOffsets[kPoints];
    for (int point = 0; point < kPoints; ++point) {
        reachX = std::max(reachX, std::abs(offsetX[point]));
        reachY = std::max(reachY, std::abs(offsetY[point]));
        pointOffsets[point] = offsetY[point] * frames.in.stride + offsetX[point] * kBytesPerPixel;
    }
    reachX += brush.roughness;
    reachY += brush.roughness;
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* out = frames.out.row(y);
        bool const rowInside = y - reachY >= 0 && y + reachY < height;
        std::uint32_t hash = 0;
        for (int x = 0; x < width; ++x) {
            if (x % 3 == 0)
                hash = positionHash(x / 3, y / 3);
            int const jitterX = static_cast<int>((hash & 0xFF) * span >> 8) - brush.roughness;
            int const jitterY = static_cast<int>(((hash >> 8) & 0xFF) * span >> 8) - brush.roughness;
            int sums[3] = {};
            if (rowInside && x - reachX >= 0 && x + reachX < width) {
                std::uint8_t const* centre = frames.in.row(y + jitterY) + (x + jitterX) * kBytesPerPixel;
                for (std::ptrdiff_t const offset : pointOffsets) {
                    for (int channel = 0; channel < 3; ++channel)
                        sums[channel] += centre[offset + channel];
                }
            } else {
                for (int point = 0; point < kPoints; ++point) {
                    int const sx = std::clamp(x + jitterX + offsetX[point], 0, width - 1);
                    int const sy = std::clamp(y + jitterY + offsetY[point], 0, height - 1);
                    std::uint8_t const* source = frames.in.row(sy) + sx * kBytesPerPixel;
                    for (int channel = 0; channel < 3; ++channel)
                        sums[channel] += source[channel];
                }
            }
            std::uint8_t* target = out + x * kBytesPerPixel;
            for (int channel = 0; channel < 3; ++channel) {
                int value = sums[channel] / kPoints;
                if (brush.posterised)
                    value = (value * 6 / 256) * 51;
                target[channel] = static_cast<std::uint8_t>(value);
            }
            target[3] = frames.in.row(y)[x * kBytesPerPixel + 3];
        }
    }
}

namespace {

    // The oil paint's sums of one box: blue, green, red, luma, luma squared.
    int constexpr kPaintSums = 5;

    // What the oil paint needs of one box: how much its luma varies (the spread over the count
    // squared) and its mean colour.
    struct PaintBox
    {
        double spread = 0.0;
        std::uint8_t colour[4] = {};
    };

    // The boxes of the oil paint: box (x0, y0) covers the pixels x0 .. x0 + radius across and
    // y0 .. y0 + radius down, cut to the frame, for x0 and y0 from -radius. A pixel's four
    // quadrants are the boxes at (x - radius or x, y - radius or y). Boxes are made a row at a
    // time by running sums down the columns and then across.
    class PaintBoxRows
    {
    public:
        PaintBoxRows(FrameView const& in, int radius, int firstRow)
            : in_(in)
            , radius_(radius)
            , columns_(static_cast<std::size_t>(in.width) * kPaintSums, 0u)
            , inverse_(static_cast<std::size_t>(radius + 1) * static_cast<std::size_t>(radius + 1) + 1, 0.0)
            , row_(firstRow)
        {
            for (std::size_t count = 1; count < inverse_.size(); ++count)
                inverse_[count] = 1.0 / static_cast<double>(count);
            for (int y = std::max(firstRow, 0); y <= std::min(firstRow + radius, in.height - 1); ++y)
                addRow(y, 1u);
        }

        // The boxes of the current row, x0 from -radius, and then moves on a row.
        void next(PaintBox* boxes)
        {
            int const width = in_.width;
            int const rowsIn = std::min(row_ + radius_, in_.height - 1) - std::max(row_, 0) + 1;
            std::uint32_t sums[kPaintSums] = {};
            for (int sum = 0; sum < kPaintSums; ++sum)
                sums[sum] = columns_[static_cast<std::size_t>(sum)];
            for (int x0 = -radius_; x0 < width; ++x0) {
                int const columnsIn = std::min(x0 + radius_, width - 1) - std::max(x0, 0) + 1;
                auto const count = static_cast<std::uint32_t>(columnsIn * rowsIn);
                PaintBox& box = boxes[x0 + radius_];
                double const inverse = inverse_[count];
                std::int64_t const spread = static_cast<std::int64_t>(count) * sums[4]
                    - static_cast<std::int64_t>(sums[3]) * sums[3];
                box.spread = static_cast<double>(spread) * inverse * inverse;
                for (int channel = 0; channel < 3; ++channel)
                    box.colour[channel] = static_cast<std::uint8_t>((sums[channel] + count / 2) * inverse + 1e-7);
                // The box one to the right: a column enters, one leaves.
                std::uint32_t const* entering = x0 + radius_ + 1 < width ? &columns_[static_cast<std::size_t>(x0 + radius_ + 1) * kPaintSums] : nullptr;
                std::uint32_t const* leaving = x0 >= 0 ? &columns_[static_cast<std::size_t>(x0) * kPaintSums] : nullptr;
                for (int sum = 0; sum < kPaintSums; ++sum)
                    sums[sum] += (entering ? entering[sum] : 0u) - (leaving ? leaving[sum] : 0u);
            }
            if (row_ + radius_ + 1 < in_.height)
                addRow(row_ + radius_ + 1, 1u);
            if (row_ >= 0)
                addRow(row_, ~0u);
            ++row_;
        }

    private:
        // Adds row y's values to the column sums, times `sign` (1 or -1 as unsigned).
        void addRow(int y, std::uint32_t sign)
        {
            std::uint8_t const* pixel = in_.row(y);
            std::uint32_t* column = columns_.data();
            for (int x = 0; x < in_.width; ++x, pixel += kBytesPerPixel, column += kPaintSums) {
                auto const luma = static_cast<std::uint32_t>(artisticLuma(pixel));
                std::uint32_t const values[kPaintSums] = {pixel[0], pixel[1], pixel[2], luma, luma * luma};
                for (int sum = 0; sum < kPaintSums; ++sum)
                    column[sum] += values[sum] * sign;
            }
        }

        FrameView in_;
        int radius_;
        // Per column of the frame, the sums over the current row's boxes' rows.
        std::vector<std::uint32_t> columns_;
        // 1 / count for every count of pixels a box can hold.
        std::vector<double> inverse_;
        int row_;
    };

} // namespace

void drawOilPaint(PictureFrames const& frames, RowRange rows, int radius)
{
    int const width = frames.in.width;
    if (rows.begin >= rows.end || width <= 0)
        return;
    radius = std::clamp(radius, 1, kOilPaintMaxRadius);
    // The box rows from `radius` above the first row on; row y's quadrants lie in box rows
    // y - radius and y, kept in a ring of radius + 1 rows.
    int const boxesPerRow = width + radius;
    int const ring = radius + 1;
    std::vector<PaintBox> boxes(static_cast<std::size_t>(boxesPerRow) * static_cast<std::size_t>(ring));
    auto const boxRow = [&](int y0) {
        return &boxes[static_cast<std::size_t>((y0 - rows.begin + radius) % ring) * static_cast<std::size_t>(boxesPerRow)];
    };
    PaintBoxRows maker(frames.in, radius, rows.begin - radius);
    for (int y0 = rows.begin - radius; y0 < rows.end; ++y0) {
        maker.next(boxRow(y0));
        if (y0 < rows.begin)
            continue;
        int const y = y0;
        PaintBox const* above = boxRow(y - radius);
        PaintBox const* below = boxRow(y);
        std::uint8_t const* in = frames.in.row(y);
        std::uint8_t* out = frames.out.row(y);
        for (int x = 0; x < width; ++x) {
            // Box index x0 + radius: the left quadrants at x - radius, the right ones at x.
            PaintBox const* const quadrants[4] = {&above[x], &above[x + radius], &below[x], &below[x + radius]};
            PaintBox const* best = quadrants[0];
            for (int quadrant = 1; quadrant < 4; ++quadrant) {
                if (quadrants[quadrant]->spread < best->spread)
                    best = quadrants[quadrant];
            }
            std::uint8_t* target = out + x * kBytesPerPixel;
            std::memcpy(target, best->colour, 3);
            target[3] = in[x * kBytesPerPixel + 3];
        }
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
