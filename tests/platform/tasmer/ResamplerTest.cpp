/*
 * Tests the resampler on frames painted from a function of x and y, reading the results back one
 * channel byte at a time. Most tests go through resampled(), which scales a whole frame into a new
 * target, while the last calls Scale itself to draw one part of a frame into a part of another.
 * What the output is held against differs by test: the known input colour, libswscale's bilinear
 * result, the mean of a checkerboard or the plain code's bytes.
 */
#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/FrameScaler.h"
#include "Zanvel/Proc/Kernels/Resampler.h"
#include "Zanvel/Proc/Kernels/VectorCode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

using Zanvel::Proc::DataVideoFF;
using namespace Zanvel::Proc::Kernels;

using Paint = std::function<std::uint32_t(int x, int y)>;

// Colours are given as 0xAARRGGBB.
boost::intrusive_ptr<DataVideoFF> paintedFrame(int width, int height, Paint const& paint)
{
    boost::intrusive_ptr<DataVideoFF> frame = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, width, height, 1, 1);
    AVFrame& picture = frame->GetAVFrame();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t const colour = paint(x, y);
            // Rows are stepped by linesize, as a row in memory may be longer than its visible
            // pixels.
            std::uint8_t* pixel = picture.data[0] + y * picture.linesize[0] + x * kBytesPerPixel;
            // The lowest byte goes first, which gives B, G, R, A in memory: 0xc0317bd9 is stored
            // as d9, 7b, 31, c0. Channel 0 in channelAt is therefore blue and channel 3 alpha.
            for (int channel = 0; channel < kBytesPerPixel; ++channel)
                pixel[channel] = static_cast<std::uint8_t>(colour >> (8 * channel));
        }
    }
    return frame;
}

// The view points into the frame's own pixels, so the frame must outlive it.
FrameView viewOf(DataVideoFF const& frame)
{
    AVFrame const& picture = frame.GetAVFrame();
    return {picture.data[0], picture.linesize[0], picture.width, picture.height};
}

MutableFrameView mutableViewOf(DataVideoFF& frame)
{
    AVFrame& picture = frame.GetAVFrame();
    return {picture.data[0], picture.linesize[0], picture.width, picture.height};
}

std::uint8_t channelAt(DataVideoFF const& frame, int x, int y, int channel)
{
    AVFrame const& picture = frame.GetAVFrame();
    return picture.data[0][y * picture.linesize[0] + x * kBytesPerPixel + channel];
}

boost::intrusive_ptr<DataVideoFF> resampled(DataVideoFF const& source, int width, int height,
                                            VectorCode code = fastestVectorCode())
{
    // The target starts as zeros, so a pixel left unwritten fails against the flat colour, none of
    // whose bytes is 0.
    boost::intrusive_ptr<DataVideoFF> target = paintedFrame(width, height, [](int, int) { return 0u; });
    Resampler resampler(code);
    AVFrame const& picture = source.GetAVFrame();
    resampler.Scale(viewOf(source), {0, 0, picture.width, picture.height}, mutableViewOf(*target),
                    {0, 0, width, height});
    return target;
}

struct Sizes
{
    // The cases fill these by position: {60, 9, 7, 1} scales 60x9 down to 7x1.
    int fromWidth, fromHeight, toWidth, toHeight;
};

// Halved, shrunk by odd factors, enlarged, kept, and down to or up from a single row or column.
Sizes const sizeCases[] = {
    {96, 54, 48, 27}, {97, 55, 31, 17}, {40, 30, 100, 75}, {64, 36, 64, 36},
    {60, 9, 7, 1},    {1, 12, 9, 5},    {300, 4, 2, 4},  {1920, 30, 960, 15}, {2000, 9, 13, 3},
};

TEST(Resampler, KeepsAFlatColourExactlyAtEverySize)
{
    for (Sizes const& sizes : sizeCases) {
        // Four different bytes, so swapped channels show as well as filter weights that don't add
        // up to one.
        auto const flat = paintedFrame(sizes.fromWidth, sizes.fromHeight, [](int, int) { return 0xc0317bd9u; });
        auto const out = resampled(*flat, sizes.toWidth, sizes.toHeight);
        for (int y = 0; y < sizes.toHeight; ++y) {
            for (int x = 0; x < sizes.toWidth; ++x) {
                ASSERT_EQ(channelAt(*out, x, y, 0), 0xd9) << sizes.fromWidth << " to " << sizes.toWidth;
                ASSERT_EQ(channelAt(*out, x, y, 1), 0x7b);
                ASSERT_EQ(channelAt(*out, x, y, 2), 0x31);
                ASSERT_EQ(channelAt(*out, x, y, 3), 0xc0);
            }
        }
    }
}

// A smooth picture comes out as libswscale's bilinear scaler gives it, with every vector code.
TEST(Resampler, MatchesTheBilinearScalerOnASmoothPicture)
{
    // The ramps must not wrap past 255, which would put a hard edge in the picture. The largest
    // source, 120x80, reaches 238, 237 and 198.
    Paint const smooth = [](int x, int y) {
        return static_cast<std::uint32_t>((x * 2) & 0xff) | static_cast<std::uint32_t>((y * 3) & 0xff) << 8
            | static_cast<std::uint32_t>((x + y) & 0xff) << 16 | 0xff000000u;
    };
    for (Sizes const& sizes : {Sizes{120, 80, 60, 40}, Sizes{120, 80, 37, 23}, Sizes{50, 40, 110, 90}}) {
        auto const source = paintedFrame(sizes.fromWidth, sizes.fromHeight, smooth);
        auto const ours = resampled(*source, sizes.toWidth, sizes.toHeight);
        auto const theirs = paintedFrame(sizes.toWidth, sizes.toHeight, [](int, int) { return 0u; });
        Zanvel::Proc::FrameScaler scaler;
        scaler.Scale(source->GetAVFrame(), {0, 0, sizes.fromWidth, sizes.fromHeight}, theirs->GetAVFrame(),
                     {0, 0, sizes.toWidth, sizes.toHeight},
                     SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP);
        // Away from the edges, where the two hold the picture differently.
        for (int y = 2; y < sizes.toHeight - 2; ++y) {
            for (int x = 2; x < sizes.toWidth - 2; ++x) {
                // Values may differ by up to 2 levels, so this checks the filter's shape and not
                // its exact rounding.
                for (int channel = 0; channel < kBytesPerPixel; ++channel)
                    ASSERT_NEAR(channelAt(*ours, x, y, channel), channelAt(*theirs, x, y, channel), 2)
                        << sizes.toWidth << "x" << sizes.toHeight << " at " << x << "," << y << " channel " << channel;
            }
        }
    }
}

// Shrunk, detail finer than a target pixel averages out instead of aliasing into stripes.
TEST(Resampler, ShrinkingAveragesDetailFinerThanAPixel)
{
    // White where x + y is even, else black, so the mean is 127.5. Halving by taking every second
    // pixel would meet only even sums and give solid white.
    auto const checker = paintedFrame(90, 60, [](int x, int y) { return (x + y) % 2 == 0 ? 0xffffffffu : 0xff000000u; });
    for (Sizes const& sizes : {Sizes{90, 60, 45, 30}, Sizes{90, 60, 30, 20}, Sizes{90, 60, 17, 11}}) {
        auto const out = resampled(*checker, sizes.toWidth, sizes.toHeight);
        for (int y = 1; y < sizes.toHeight - 1; ++y) {
            for (int x = 1; x < sizes.toWidth - 1; ++x)
                ASSERT_NEAR(channelAt(*out, x, y, 1), 128, 20) << sizes.toWidth << " at " << x << "," << y;
        }
    }
}

// Noise in every channel, shrunk by even and odd factors (odd and even tap counts), enlarged,
// and to widths that leave a pixel or a few values past the vector loops.
TEST(Resampler, EveryCodeGivesThePlainBytes)
{
    // The unsigned products wrap, which is well defined, and the value depends on x and y alone,
    // so each run paints the same noise.
    Paint const noise = [](int x, int y) {
        std::uint32_t value = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
        value ^= value >> 13;
        return value * 0xC2B2AE3Du;
    };
    for (Sizes const& sizes : sizeCases) {
        auto const source = paintedFrame(sizes.fromWidth, sizes.fromHeight, noise);
        // The plain result is the reference, and the vector codes must match it to the byte, with
        // no tolerance.
        auto const plain = resampled(*source, sizes.toWidth, sizes.toHeight, VectorCode::Plain);
        for (VectorCode const code : {VectorCode::Sse2, VectorCode::Avx2}) {
            auto const out = resampled(*source, sizes.toWidth, sizes.toHeight, code);
            for (int y = 0; y < sizes.toHeight; ++y) {
                for (int x = 0; x < sizes.toWidth; ++x) {
                    for (int channel = 0; channel < kBytesPerPixel; ++channel)
                        ASSERT_EQ(channelAt(*out, x, y, channel), channelAt(*plain, x, y, channel))
                            << sizes.fromWidth << "x" << sizes.fromHeight << " to " << sizes.toWidth << "x"
                            << sizes.toHeight << " code " << static_cast<int>(code) << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(Resampler, WritesOnlyItsTargetPart)
{
    // Columns below 20 have 0xff in byte 0 and the rest have it in byte 2, with 0 in the other of
    // the two.
    auto const source = paintedFrame(40, 30, [](int x, int) { return x < 20 ? 0xff0000ffu : 0xffff0000u; });
    // Byte 0 is 0x44 here, which neither half of the source holds, so a stray copy of a source
    // pixel shows.
    auto const target = paintedFrame(50, 40, [](int, int) { return 0x11223344u; });
    Resampler resampler;
    // Parts are x, y, width, height. The source part spans columns 10 to 29, so the colour change
    // at 20 falls in its middle.
    resampler.Scale(viewOf(*source), {10, 5, 20, 20}, mutableViewOf(*target), {7, 3, 13, 9});
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 50; ++x) {
            // The ends are exclusive: 7 + 13 = 20 and 3 + 9 = 12.
            bool const inside = x >= 7 && x < 20 && y >= 3 && y < 12;
            if (!inside)
                ASSERT_EQ(channelAt(*target, x, y, 0), 0x44) << x << "," << y;
        }
    }
    // The part's left half is red, its right half blue, as the source part's is.
    EXPECT_EQ(channelAt(*target, 7, 6, 0), 0xff);
    // Column 19 is the part's last. Each target column covers 20 / 13, about 1.5, source columns,
    // so the outer ones lie well clear of the colour change and keep a full 0xff.
    EXPECT_EQ(channelAt(*target, 19, 6, 2), 0xff);
}

} // namespace
