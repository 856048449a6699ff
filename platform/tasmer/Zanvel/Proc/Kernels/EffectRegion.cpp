#include "Zanvel/Proc/Kernels/EffectRegion.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

    // One row's extreme over the `radius` pixels either side, the row padded by its edge
    // pixels in `padded`. Byte-wise over shifted copies, which the compiler vectorises.
    void morphologyRow(std::uint8_t const* in, int width, int radius, bool dilate, std::vector<std::uint8_t>& padded,
                       std::uint8_t* out)
    {
        int const bytes = width * kBytesPerPixel;
        padded.resize(static_cast<std::size_t>(width + 2 * radius) * kBytesPerPixel);
        for (int x = 0; x < radius; ++x) {
            std::memcpy(&padded[static_cast<std::size_t>(x) * kBytesPerPixel], in, kBytesPerPixel);
            std::memcpy(&padded[static_cast<std::size_t>(radius + width + x) * kBytesPerPixel],
                        in + (width - 1) * kBytesPerPixel, kBytesPerPixel);
        }
        std::memcpy(&padded[static_cast<std::size_t>(radius) * kBytesPerPixel], in, static_cast<std::size_t>(bytes));
        std::memcpy(out, padded.data(), static_cast<std::size_t>(bytes));
        for (int shift = 1; shift <= 2 * radius; ++shift) {
            std::uint8_t const* source = padded.data() + shift * kBytesPerPixel;
            if (dilate) {
                for (int index = 0; index < bytes; ++index)
                    out[index] = std::max(out[index], source[index]);
            } else {
                for (int index = 0; index < bytes; ++index)
                    out[index] = std::min(out[index], source[index]);
            }
        }
    }

    int lumaOfPixel(std::uint8_t const* pixel)
    {
        return (29 * pixel[0] + 150 * pixel[1] + 77 * pixel[2]) >> 8;
    }

    // One box pass along a line of `count` packed pixels into pixels `outStep` bytes apart, held
    // to the ends; `reciprocal` is 65536 / (2 * radius + 1). The four channels run side by side.
    void boxLine(std::uint8_t const* in, std::uint8_t* out, int count, std::ptrdiff_t outStep, int radius,
                 std::uint32_t reciprocal)
    {
        auto const pixelAt = [&](int index) { return in + std::clamp(index, 0, count - 1) * kBytesPerPixel; };
        std::uint32_t sums[kBytesPerPixel] = {};
        for (int index = -radius; index <= radius; ++index) {
            std::uint8_t const* pixel = pixelAt(index);
            for (int channel = 0; channel < kBytesPerPixel; ++channel)
                sums[channel] += pixel[channel];
        }
        // Only the ends need holding; the middle reads straight.
        int const firstFree = std::min(radius, count);
        int const lastFree = count - radius - 1;
        int index = 0;
        auto const put = [&](std::uint8_t const* entering, std::uint8_t const* leaving) {
            std::uint8_t* target = out + index * outStep;
            for (int channel = 0; channel < kBytesPerPixel; ++channel) {
                target[channel] = static_cast<std::uint8_t>((sums[channel] * reciprocal + (1u << 15)) >> 16);
                sums[channel] += static_cast<std::uint32_t>(entering[channel]) - leaving[channel];
            }
        };
        for (; index < firstFree; ++index)
            put(pixelAt(index + radius + 1), pixelAt(index - radius));
        for (; index < lastFree; ++index)
            put(in + (index + radius + 1) * kBytesPerPixel, in + (index - radius) * kBytesPerPixel);
        for (; index < count; ++index)
            put(pixelAt(index + radius + 1), pixelAt(index - radius));
    }

    // A rectangle or ellipse, in pixels.
    struct CensorPixels
    {
        double left, top, right, bottom;
        bool round;

        // Inside: negative; outside: positive, roughly in pixels from the edge.
        double distance(double x, double y) const
        {
            if (!round)
                return std::max({left - x, x - right, top - y, y - bottom});
            double const rx = std::max((right - left) * 0.5, 0.5);
            double const ry = std::max((bottom - top) * 0.5, 0.5);
            double const dx = (x - (left + right) * 0.5) / rx;
            double const dy = (y - (top + bottom) * 0.5) / ry;
            return (std::sqrt(dx * dx + dy * dy) - 1.0) * std::min(rx, ry);
        }
    };

} // namespace

void drawMorphology(PictureFrames const& frames, RowRange rows, int radius, bool dilate)
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    if (radius <= 0 || rows.begin >= rows.end) {
        for (int y = rows.begin; y < rows.end; ++y)
            copyRow(frames.in.row(y), frames.out.row(y), width);
        return;
    }
    // The rows the vertical pass reads, each taken to its extreme across first.
    int const first = std::max(rows.begin - radius, 0);
    int const last = std::min(rows.end + radius, height);
    std::size_t const rowBytes = static_cast<std::size_t>(width) * kBytesPerPixel;
    std::vector<std::uint8_t> across(rowBytes * static_cast<std::size_t>(last - first));
    std::vector<std::uint8_t> padded;
    for (int y = first; y < last; ++y)
        morphologyRow(frames.in.row(y), width, radius, dilate, padded, &across[rowBytes * static_cast<std::size_t>(y - first)]);
    int const bytes = static_cast<int>(rowBytes);
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* out = frames.out.row(y);
        int const top = std::max(y - radius, first);
        int const bottom = std::min(y + radius, last - 1);
        std::memcpy(out, &across[rowBytes * static_cast<std::size_t>(top - first)], rowBytes);
        for (int source = top + 1; source <= bottom; ++source) {
            std::uint8_t const* line = &across[rowBytes * static_cast<std::size_t>(source - first)];
            if (dilate) {
                for (int index = 0; index < bytes; ++index)
                    out[index] = std::max(out[index], line[index]);
            } else {
                for (int index = 0; index < bytes; ++index)
                    out[index] = std::min(out[index], line[index]);
            }
        }
    }
}

void drawEdges(PictureFrames const& frames, RowRange rows, bool laplace, double blend, double sensitivity)
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    int const weight = weightOf(blend);
    // Sobel's sum of both gradients reaches 8 x 255, the Laplacian 4 x 255; both map 255 to a
    // quarter of their reach at sensitivity 1.
    int const gain = static_cast<int>(std::lround(sensitivity * (laplace ? 512.0 : 256.0)));
    std::vector<int> lumas(static_cast<std::size_t>(width) * 3);
    auto const lumaRow = [&](int y, int* into) {
        std::uint8_t const* line = frames.in.row(std::clamp(y, 0, height - 1));
        for (int x = 0; x < width; ++x)
            into[x] = lumaOfPixel(line + x * kBytesPerPixel);
    };
    int* above = lumas.data();
    int* middle = above + width;
    int* below = middle + width;
    if (rows.begin < rows.end) {
        lumaRow(rows.begin - 1, middle);
        lumaRow(rows.begin, below);
    }
    for (int y = rows.begin; y < rows.end; ++y) {
        // The three rows roll down: only the one below is new.
        std::swap(above, middle);
        std::swap(middle, below);
        lumaRow(y + 1, below);
        std::uint8_t const* in = frames.in.row(y);
        std::uint8_t* out = frames.out.row(y);
        for (int x = 0; x < width; ++x) {
            int const left = std::max(x - 1, 0);
            int const right = std::min(x + 1, width - 1);
            int strength = 0;
            if (laplace) {
                strength = std::abs(4 * middle[x] - middle[left] - middle[right] - above[x] - below[x]);
            } else {
                int const gx = above[right] + 2 * middle[right] + below[right] - above[left] - 2 * middle[left] - below[left];
                int const gy = below[left] + 2 * below[x] + below[right] - above[left] - 2 * above[x] - above[right];
                strength = std::abs(gx) + std::abs(gy);
            }
            int const edge = std::min((strength * gain) >> 9, 255);
            std::uint8_t const* pixel = in + x * kBytesPerPixel;
            std::uint8_t* target = out + x * kBytesPerPixel;
            for (int channel = 0; channel < 3; ++channel)
                target[channel] = mixByte(pixel[channel], edge, weight);
            target[3] = pixel[3];
        }
    }
}

void blurFrame(FrameView const& in, int radius, std::vector<std::uint8_t>& out)
{
    int const width = in.width;
    int const height = in.height;
    std::size_t const rowBytes = static_cast<std::size_t>(width) * kBytesPerPixel;
    out.resize(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(&out[rowBytes * static_cast<std::size_t>(y)], in.row(y), rowBytes);
    if (radius <= 0 || width <= 0 || height <= 0)
        return;
    auto const reciprocal = static_cast<std::uint32_t>((1u << 16) / static_cast<unsigned>(2 * radius + 1));
    std::vector<std::uint8_t> across(out.size());
    std::vector<std::uint32_t> sums(rowBytes);
    auto const rowAt = [&](int y) { return &across[rowBytes * static_cast<std::size_t>(std::clamp(y, 0, height - 1))]; };
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < height; ++y) {
            boxLine(&out[rowBytes * static_cast<std::size_t>(y)], &across[rowBytes * static_cast<std::size_t>(y)], width, kBytesPerPixel, radius,
                    reciprocal);
        }
        // Down the columns a row at a time: running sums per byte, which the compiler vectorises.
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = -radius; y <= radius; ++y) {
            std::uint8_t const* source = rowAt(y);
            for (std::size_t index = 0; index < rowBytes; ++index)
                sums[index] += source[index];
        }
        for (int y = 0; y < height; ++y) {
            std::uint8_t* target = &out[rowBytes * static_cast<std::size_t>(y)];
            std::uint8_t const* entering = rowAt(y + radius + 1);
            std::uint8_t const* leaving = rowAt(y - radius);
            for (std::size_t index = 0; index < rowBytes; ++index) {
                target[index] = static_cast<std::uint8_t>((sums[index] * reciprocal + (1u << 15)) >> 16);
                sums[index] += static_cast<std::uint32_t>(entering[index]) - leaving[index];
            }
        }
    }
}

FrameView packedView(std::vector<std::uint8_t> const& bytes, int width, int height)
{
    return FrameView{bytes.data(), static_cast<std::ptrdiff_t>(width) * kBytesPerPixel, width, height};
}

void drawTiltShift(PictureFrames const& frames, RowRange rows, FrameView const& blurred, TiltShiftBand const& band)
{
    int const width = frames.in.width;
    double const across = 1.0 / std::max(width, 1);
    double const down = 1.0 / std::max(frames.in.height, 1);
    double const upperNorm = 1.0 / std::max(std::hypot(band.upper[0], band.upper[1]), 1e-9);
    double const lowerNorm = 1.0 / std::max(std::hypot(band.lower[0], band.lower[1]), 1e-9);
    // Weight units per frame fraction beyond the nearer line.
    double const toWeight = kWeightOne / std::max(band.softness, 1e-6);
    // Both distances grow along a row by a fixed step.
    double const upperStep = band.upper[0] * across * upperNorm;
    double const lowerStep = band.lower[0] * across * lowerNorm;
    for (int y = rows.begin; y < rows.end; ++y) {
        double const fy = (y + 0.5) * down;
        // Distances from both lines, in frame fractions; on one side of both, outside the band.
        double fromUpper = (band.upper[0] * 0.5 * across + band.upper[1] * fy + band.upper[2]) * upperNorm;
        double fromLower = (band.lower[0] * 0.5 * across + band.lower[1] * fy + band.lower[2]) * lowerNorm;
        std::uint8_t const* sharp = frames.in.row(y);
        std::uint8_t const* blur = blurred.row(y);
        std::uint8_t* out = frames.out.row(y);
        for (int x = 0; x < width; ++x, fromUpper += upperStep, fromLower += lowerStep) {
            double const outside = (fromUpper > 0.0) == (fromLower > 0.0) ? std::min(std::fabs(fromUpper), std::fabs(fromLower)) : 0.0;
            int const weight = static_cast<int>(std::min(outside * toWeight + 0.5, static_cast<double>(kWeightOne)));
            int const at = x * kBytesPerPixel;
            if (weight == 0 || weight == kWeightOne) {
                std::memcpy(out + at, (weight == 0 ? sharp : blur) + at, kBytesPerPixel);
                continue;
            }
            for (int channel = 0; channel < kBytesPerPixel; ++channel)
                out[at + channel] = mixByte(sharp[at + channel], blur[at + channel], weight);
        }
    }
}

void drawCensor(PictureFrames const& frames, RowRange rows, FrameView const& blurred, CensorShape const& shape)
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    CensorPixels const area{shape.left * width, shape.top * height, shape.right * width, shape.bottom * height, shape.round};
    int const fillWeight = weightOf(shape.opacity);
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t const* in = frames.in.row(y);
        std::uint8_t const* blur = blurred.data ? blurred.row(y) : nullptr;
        std::uint8_t* out = frames.out.row(y);
        for (int x = 0; x < width; ++x) {
            int const at = x * kBytesPerPixel;
            double const distance = area.distance(x + 0.5, y + 0.5);
            bool const covered = (distance < 0.0) != shape.inverted;
            std::uint8_t const* fill = blur ? blur + at : shape.matteColour;
            for (int channel = 0; channel < kBytesPerPixel; ++channel)
                out[at + channel] = covered ? mixByte(in[at + channel], fill[channel], fillWeight) : in[at + channel];
            if (shape.borderPixels > 0 && std::fabs(distance) < shape.borderPixels * 0.5) {
                for (int channel = 0; channel < 3; ++channel)
                    out[at + channel] = shape.borderColour[channel];
            }
        }
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
