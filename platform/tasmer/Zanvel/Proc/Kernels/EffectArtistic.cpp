#include "Zanvel/Proc/Kernels/EffectArtistic.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/PixelOpsSse2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* out = frames.out.row(y);
        copyRow(frames.in.row(y), out, width);
        if (distance <= 0)
            continue;
        for (int x = 0; x < width; ++x) {
            std::uint32_t const hash = positionHash(x, y);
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
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* out = frames.out.row(y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t const hash = positionHash(x / 3, y / 3);
            int const jitterX = static_cast<int>((hash & 0xFF) * span >> 8) - brush.roughness;
            int const jitterY = static_cast<int>(((hash >> 8) & 0xFF) * span >> 8) - brush.roughness;
            int sums[3] = {};
            for (int point = 0; point < kPoints; ++point) {
                int const sx = std::clamp(x + jitterX + offsetX[point], 0, width - 1);
                int const sy = std::clamp(y + jitterY + offsetY[point], 0, height - 1);
                std::uint8_t const* source = frames.in.row(sy) + sx * kBytesPerPixel;
                for (int channel = 0; channel < 3; ++channel)
                    sums[channel] += source[channel];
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

void OilPaintSums::measure(FrameView const& in)
{
    width_ = in.width;
    height_ = in.height;
    std::size_t const stride = static_cast<std::size_t>(width_ + 1) * kSums;
    sums_.assign(stride * static_cast<std::size_t>(height_ + 1), 0u);
    for (int y = 0; y < height_; ++y) {
        std::uint8_t const* pixel = in.row(y);
        std::uint32_t running[kSums] = {};
        std::uint32_t const* above = &sums_[stride * static_cast<std::size_t>(y)];
        std::uint32_t* here = &sums_[stride * static_cast<std::size_t>(y + 1)];
        for (int x = 0; x < width_; ++x, pixel += kBytesPerPixel) {
            auto const luma = static_cast<std::uint32_t>(artisticLuma(pixel));
            std::uint32_t const values[kSums] = {pixel[0], pixel[1], pixel[2], luma, luma * luma};
            for (int sum = 0; sum < kSums; ++sum) {
                running[sum] += values[sum];
                std::size_t const at = static_cast<std::size_t>(x + 1) * kSums + static_cast<std::size_t>(sum);
                here[at] = above[at] + running[sum];
            }
        }
    }
}

void OilPaintSums::draw(PictureFrames const& frames, RowRange rows, int radius) const
{
    radius = std::clamp(radius, 1, kMaxRadius);
    std::size_t const stride = static_cast<std::size_t>(width_ + 1) * kSums;
    auto const corner = [&](int x, int y) { return &sums_[stride * static_cast<std::size_t>(y) + static_cast<std::size_t>(x) * kSums]; };
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t const* in = frames.in.row(y);
        std::uint8_t* out = frames.out.row(y);
        int const tops[2] = {std::max(y - radius, 0), y};
        int const bottoms[2] = {y + 1, std::min(y + radius + 1, height_)};
        for (int x = 0; x < width_; ++x) {
            int const lefts[2] = {std::max(x - radius, 0), x};
            int const rights[2] = {x + 1, std::min(x + radius + 1, width_)};
            // A quadrant's spread is (count * squares - sum * sum) / count^2; spreads compare by
            // cross multiplication, which stays within 64 bits up to kMaxRadius.
            std::int64_t bestSpread = -1;
            std::int64_t bestScale = 1;
            std::uint32_t best[3] = {};
            std::uint32_t bestCount = 1;
            for (int quadrant = 0; quadrant < 4; ++quadrant) {
                int const across = quadrant & 1;
                int const down = quadrant >> 1;
                std::uint32_t const* a = corner(lefts[across], tops[down]);
                std::uint32_t const* b = corner(rights[across], tops[down]);
                std::uint32_t const* c = corner(lefts[across], bottoms[down]);
                std::uint32_t const* d = corner(rights[across], bottoms[down]);
                std::uint32_t window[kSums];
                for (int sum = 0; sum < kSums; ++sum)
                    window[sum] = d[sum] - b[sum] - c[sum] + a[sum];
                auto const count = static_cast<std::uint32_t>((rights[across] - lefts[across]) * (bottoms[down] - tops[down]));
                std::int64_t const spread = static_cast<std::int64_t>(count) * window[4]
                    - static_cast<std::int64_t>(window[3]) * window[3];
                std::int64_t const scale = static_cast<std::int64_t>(count) * count;
                if (bestSpread < 0 || spread * bestScale < bestSpread * scale) {
                    bestSpread = spread;
                    bestScale = scale;
                    std::memcpy(best, window, sizeof best);
                    bestCount = count;
                }
            }
            std::uint8_t* target = out + x * kBytesPerPixel;
            for (int channel = 0; channel < 3; ++channel)
                target[channel] = static_cast<std::uint8_t>((best[channel] + bestCount / 2) / bestCount);
            target[3] = in[x * kBytesPerPixel + 3];
        }
    }
}

void WarpMap::start(int width, int height)
{
    width_ = width;
    height_ = height;
    sources_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 2, 0);
}

void WarpMap::buildFishEye(int width, int height, double radius, double exponent)
{
    start(width, height);
    double const cx = (width - 1) * 0.5;
    double const cy = (height - 1) * 0.5;
    double const reach = std::max(radius * std::min(width, height) * 0.5, 1.0);
    std::size_t index = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, index += 2) {
            double const dx = x - cx;
            double const dy = y - cy;
            double const distance = std::sqrt(dx * dx + dy * dy) / reach;
            double const scale = distance > 0.0 && distance < 1.0 ? std::pow(distance, exponent - 1.0) : 1.0;
            sources_[index] = toFixed(cx + dx * scale);
            sources_[index + 1] = toFixed(cy + dy * scale);
        }
    }
}

void WarpMap::buildGlassTiles(int width, int height, double tileWidth, double tileHeight, double curve, double angle)
{
    start(width, height);
    double const cosine = std::cos(angle);
    double const sine = std::sin(angle);
    std::size_t index = 0;
    for (int y = 0; y < height; ++y) {
        double const v = (y + 0.5) / tileHeight;
        double const localY = (v - std::floor(v) - 0.5) * tileHeight;
        for (int x = 0; x < width; ++x, index += 2) {
            double const u = (x + 0.5) / tileWidth;
            double const localX = (u - std::floor(u) - 0.5) * tileWidth;
            // Along the turned direction the piece is pulled through its middle by `curve`.
            double const along = localX * cosine + localY * sine;
            double const shift = -2.0 * curve * along;
            sources_[index] = toFixed(x + shift * cosine);
            sources_[index + 1] = toFixed(y + shift * sine);
        }
    }
}

void WarpMap::draw(PictureFrames const& frames, RowRange rows) const
{
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* out = frames.out.row(y);
        std::int32_t const* source = &sources_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 2];
        for (int x = 0; x < width_; ++x, source += 2) {
#if defined(__SSE2__)
            storePixelSse2(sampleBilinearSse2(frames.in, source[0], source[1]), out + x * kBytesPerPixel);
#else
            sampleBilinear(frames.in, source[0], source[1], out + x * kBytesPerPixel);
#endif
        }
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
