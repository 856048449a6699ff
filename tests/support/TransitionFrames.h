#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/TransitionKernels.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

// Two generated pictures for transition tests, and pictures drawn between them.
namespace TransitionTest {

using Zanvel::Proc::Kernels::kBytesPerPixel;
using Zanvel::Proc::Kernels::kFixedOne;
using Zanvel::Proc::Kernels::kFixedShift;

struct Picture {
    Picture(int pictureWidth, int pictureHeight)
        : width(pictureWidth)
        , height(pictureHeight)
        , pixels(static_cast<std::size_t>(pictureWidth) * static_cast<std::size_t>(pictureHeight) * kBytesPerPixel)
    {
    }

    Zanvel::Proc::Kernels::FrameView view() const
    {
        return {pixels.data(), static_cast<std::ptrdiff_t>(width) * kBytesPerPixel, width, height};
    }

    Zanvel::Proc::Kernels::MutableFrameView mutableView()
    {
        return {pixels.data(), static_cast<std::ptrdiff_t>(width) * kBytesPerPixel, width, height};
    }

    std::uint8_t const* at(int x, int y) const
    {
        return pixels.data()
            + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x))
            * kBytesPerPixel;
    }

    int width;
    int height;
    std::vector<std::uint8_t> pixels;
};

// Every byte random, alpha included, so that any slip of a channel or a rounding shows.
inline Picture noisePicture(int width, int height, std::uint32_t seed)
{
    Picture picture(width, height);
    std::mt19937 random(seed);
    for (std::uint8_t& byte : picture.pixels)
        byte = static_cast<std::uint8_t>(random());
    return picture;
}

// Sample places of every kind: on pixel centres, between them, on the last column and row,
// outside the picture and at the ends of the fixed-point range.
inline std::int32_t anyPlace(std::mt19937& random, int size)
{
    switch (random() % 6) {
    case 0: return static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(size)) << kFixedShift;
    case 1: return (size - 1) << kFixedShift;
    case 2: return std::uniform_int_distribution<std::int32_t>(-3 * kFixedOne, (size + 3) * kFixedOne)(random);
    case 3: return random() % 2 == 0 ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    default: return std::uniform_int_distribution<std::int32_t>(0, (size - 1) * kFixedOne)(random);
    }
}

// The outgoing sample: warm checks over a gradient. The incoming one: cool stripes. No pixel
// of the one is within 40 levels of the other in every channel.
inline Picture outgoingPicture(int width, int height)
{
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = picture.pixels.data() + (static_cast<std::size_t>(y) * width + x) * kBytesPerPixel;
            bool const check = ((x / 4) + (y / 4)) % 2 == 0;
            pixel[0] = static_cast<std::uint8_t>(check ? 20 : 60);
            pixel[1] = static_cast<std::uint8_t>(40 + (x * 80) / std::max(width, 1));
            pixel[2] = static_cast<std::uint8_t>(check ? 230 : 170);
            pixel[3] = 255;
        }
    }
    return picture;
}

inline Picture incomingPicture(int width, int height)
{
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = picture.pixels.data() + (static_cast<std::size_t>(y) * width + x) * kBytesPerPixel;
            bool const stripe = (y / 3) % 2 == 0;
            pixel[0] = static_cast<std::uint8_t>(stripe ? 250 : 200);
            pixel[1] = static_cast<std::uint8_t>(150 + (y * 80) / std::max(height, 1));
            pixel[2] = static_cast<std::uint8_t>(stripe ? 10 : 60);
            pixel[3] = 255;
        }
    }
    return picture;
}

inline Picture drawn(Zanvel::Proc::TransitionRenderer& renderer, Picture const& from, Picture const& to,
                     double progress)
{
    Picture out(from.width, from.height);
    renderer.render(Zanvel::Proc::Kernels::TransitionFrames {from.view(), to.view(), out.mutableView(), progress});
    return out;
}

// The largest difference of any channel of any pixel.
inline int largestDifference(Picture const& a, Picture const& b)
{
    int largest = 0;
    for (std::size_t index = 0; index < a.pixels.size(); ++index)
        largest = std::max(largest, std::abs(int(a.pixels[index]) - int(b.pixels[index])));
    return largest;
}

// The mean difference over all channels of all pixels.
inline double meanDifference(Picture const& a, Picture const& b)
{
    double sum = 0.0;
    for (std::size_t index = 0; index < a.pixels.size(); ++index)
        sum += std::abs(int(a.pixels[index]) - int(b.pixels[index]));
    return sum / static_cast<double>(std::max<std::size_t>(a.pixels.size(), 1));
}

// Whether the pixel at (x, y) is within `tolerance` of the pixel there in `picture`.
inline bool showsAt(Picture const& out, Picture const& picture, int x, int y, int tolerance = 1)
{
    for (int channel = 0; channel < kBytesPerPixel; ++channel) {
        if (std::abs(int(out.at(x, y)[channel]) - int(picture.at(x, y)[channel])) > tolerance)
            return false;
    }
    return true;
}

// Whether the pixel at (x, y) is within `tolerance` of the pixel at (px, py) of `picture`.
inline bool showsFrom(Picture const& out, int x, int y, Picture const& picture, int px, int py, int tolerance = 1)
{
    for (int channel = 0; channel < kBytesPerPixel; ++channel) {
        if (std::abs(int(out.at(x, y)[channel]) - int(picture.at(px, py)[channel])) > tolerance)
            return false;
    }
    return true;
}

} // namespace TransitionTest
