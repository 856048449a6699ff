// Vector code of the kernels against its plain reference: the geometry kernels' sampling,
// the noise, the worn tape, the old film, the channel matrix and the brush strokes.

#include "Zanvel/Proc/Kernels/EffectArtistic.h"
#include "Zanvel/Proc/Kernels/EffectColor.h"
#include "Zanvel/Proc/Kernels/EffectFilm.h"
#include "Zanvel/Proc/Kernels/EffectGeometry.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace Zanvel::Proc;

TEST(GeometrySampling, VectorCodeEqualsThePlainCode)
{
    struct Size
    {
        int width, height;
    };
    for (Size const size : {Size{1, 1}, Size{2, 2}, Size{37, 23}}) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        std::vector<std::uint8_t> picture(static_cast<std::size_t>(size.width) * size.height * 4);
        std::uint32_t state = 99u;
        for (std::uint8_t& byte : picture) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(state >> 24);
        }
        Kernels::FrameView const frame{picture.data(), static_cast<std::ptrdiff_t>(size.width) * 4, size.width, size.height};
        // Places inside, on the edges, just outside and far outside, with every fraction.
        int constexpr kCount = 301;
        std::vector<std::int32_t> xs(kCount);
        std::vector<std::int32_t> ys(kCount);
        for (int index = 0; index < kCount; ++index) {
            state = state * 1664525u + 1013904223u;
            xs[static_cast<std::size_t>(index)] =
                static_cast<std::int32_t>(state % static_cast<std::uint32_t>((size.width + 4) << Kernels::kFixedShift)) - (2 << Kernels::kFixedShift);
            state = state * 1664525u + 1013904223u;
            ys[static_cast<std::size_t>(index)] =
                static_cast<std::int32_t>(state % static_cast<std::uint32_t>((size.height + 4) << Kernels::kFixedShift)) - (2 << Kernels::kFixedShift);
        }
        xs[7] = -(1 << 30);
        ys[8] = 1 << 30;
        std::vector<std::uint8_t> fast(kCount * 4);
        std::vector<std::uint8_t> plain(kCount * 4);
        Kernels::sampleGeometryRow(frame, xs.data(), ys.data(), kCount, fast.data());
        Kernels::sampleGeometryRowPlain(frame, xs.data(), ys.data(), kCount, plain.data());
        EXPECT_EQ(fast, plain);
    }
}

TEST(Noise, VectorCodeEqualsThePlainCode)
{
    int const width = 29;
    int const height = 7;
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * height * 4);
    std::uint32_t state = 5u;
    for (std::uint8_t& byte : picture) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    Kernels::FrameView const in{picture.data(), static_cast<std::ptrdiff_t>(width) * 4, width, height};
    for (bool const colourful : {false, true}) {
        for (double const level : {0.0, 0.3, 1.0}) {
            SCOPED_TRACE(::testing::Message() << "level " << level << (colourful ? " colourful" : " grey"));
            std::vector<std::uint8_t> fast(picture.size());
            std::vector<std::uint8_t> plain(picture.size());
            Kernels::drawNoise({in, {fast.data(), in.stride, width, height}, 2.5}, {0, height}, level, colourful);
            Kernels::drawNoisePlain({in, {plain.data(), in.stride, width, height}, 2.5}, {0, height}, level, colourful);
            EXPECT_EQ(fast, plain);
            // Alpha keeps its value.
            EXPECT_EQ(fast[3], picture[3]);
        }
    }
}

TEST(WornTape, VectorCodeEqualsThePlainCode)
{
    int const width = 203;
    int const height = 40;
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * height * 4);
    std::uint32_t state = 17u;
    for (std::uint8_t& byte : picture) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    Kernels::FrameView const in{picture.data(), static_cast<std::ptrdiff_t>(width) * 4, width, height};
    // The band passes the rows at these times, so rows jitter too.
    for (Kernels::WornTape const tape : {Kernels::WornTape{0.07, 0.05, 0.07, 0.05}, Kernels::WornTape{1.0, 1.0, 1.0, 1.0},
                                         Kernels::WornTape{0.5, 0.0, 0.0, 0.0}}) {
        for (double const seconds : {0.0, 0.6, 1.3}) {
            SCOPED_TRACE(::testing::Message() << "shift " << tape.shift << " at " << seconds);
            std::vector<std::uint8_t> fast(picture.size());
            std::vector<std::uint8_t> plain(picture.size());
            Kernels::drawWornTape({in, {fast.data(), in.stride, width, height}, seconds}, {0, height}, tape);
            Kernels::drawWornTapePlain({in, {plain.data(), in.stride, width, height}, seconds}, {0, height}, tape);
            EXPECT_EQ(fast, plain);
        }
    }
}

// Noise of every byte value, `width` x `height` BGRA pixels.
std::vector<std::uint8_t> noisePicture(int width, int height, std::uint32_t seed)
{
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * height * 4);
    for (std::uint8_t& byte : picture) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return picture;
}

TEST(ChannelMatrix, VectorCodeEqualsThePlainCode)
{
    // Plain mixes, one that overflows white, and one with negative entries that goes below black.
    int const sepia[3][3] = {{537, 2187, 1114}, {688, 2810, 1430}, {774, 3150, 1610}};
    int const bright[3][3] = {{16384, 16384, 16384}, {4096, 0, 0}, {0, 0, 16384}};
    int const negative[3][3] = {{-16384, 4096, 0}, {0, -4096, 8192}, {-2048, -2048, -2048}};
    for (int width : {1, 3, 4, 7, 33}) {
        int const height = 5;
        std::vector<std::uint8_t> const picture = noisePicture(width, height, 31u + static_cast<std::uint32_t>(width));
        Kernels::FrameView const in{picture.data(), static_cast<std::ptrdiff_t>(width) * 4, width, height};
        for (auto const* matrix : {&sepia, &bright, &negative}) {
            SCOPED_TRACE(::testing::Message() << "width " << width << " matrix " << (*matrix)[0][0]);
            std::vector<std::uint8_t> fast(picture.size());
            std::vector<std::uint8_t> plain(picture.size());
            Kernels::drawChannelMatrix({in, {fast.data(), in.stride, width, height}}, {0, height}, *matrix);
            Kernels::drawChannelMatrixPlain({in, {plain.data(), in.stride, width, height}}, {0, height}, *matrix);
            EXPECT_EQ(fast, plain);
        }
    }
}

TEST(BrushStrokes, VectorCodeEqualsThePlainCode)
{
    int const width = 71;
    int const height = 37;
    std::vector<std::uint8_t> const picture = noisePicture(width, height, 23u);
    Kernels::FrameView const in{picture.data(), static_cast<std::ptrdiff_t>(width) * 4, width, height};
    // Strokes along and across the rows and turned; short and longer than the frame is high;
    // straight and wandering; posterised or not.
    for (Kernels::BrushStrokes const brush :
         {Kernels::BrushStrokes{0.0, 4, 0, false}, Kernels::BrushStrokes{0.785, 10, 3, false},
          Kernels::BrushStrokes{1.5708, 12, 2, true}, Kernels::BrushStrokes{2.4, 6, 9, true},
          Kernels::BrushStrokes{-0.3, 50, 1, false}}) {
        for (Kernels::RowRange const rows : {Kernels::RowRange{0, height}, Kernels::RowRange{5, 9}}) {
            SCOPED_TRACE(::testing::Message() << "angle " << brush.angle << " length " << brush.length << " rows "
                                              << rows.begin);
            std::vector<std::uint8_t> fast(picture.size());
            std::vector<std::uint8_t> plain(picture.size());
            Kernels::drawBrushStrokes({in, {fast.data(), in.stride, width, height}}, rows, brush);
            Kernels::drawBrushStrokesPlain({in, {plain.data(), in.stride, width, height}}, rows, brush);
            EXPECT_EQ(fast, plain);
        }
    }
}

TEST(RetroFilm, VectorCodeEqualsThePlainCode)
{
    // Wide enough that the shake moves the picture by several pixels.
    int const width = 1203;
    int const height = 21;
    std::vector<std::uint8_t> const picture = noisePicture(width, height, 41u);
    Kernels::FrameView const in{picture.data(), static_cast<std::ptrdiff_t>(width) * 4, width, height};
    // The stock settings with and without shake and dark corners, everything at its most, and
    // nothing; at times whose shake moves the picture either way.
    for (Kernels::RetroFilm const film : {Kernels::RetroFilm{false, false, 3, 5, 30}, Kernels::RetroFilm{true, true, 3, 5, 0},
                                          Kernels::RetroFilm{true, true, 100, 100, 100}, Kernels::RetroFilm{}}) {
        for (double const seconds : {0.0, 0.7, 2.3, 5.1}) {
            SCOPED_TRACE(::testing::Message() << "grain " << film.grain << " shake " << film.shake << " at " << seconds);
            std::vector<std::uint8_t> fast(picture.size());
            std::vector<std::uint8_t> plain(picture.size());
            Kernels::drawRetroFilm({in, {fast.data(), in.stride, width, height}, seconds}, {0, height}, film);
            Kernels::drawRetroFilmPlain({in, {plain.data(), in.stride, width, height}, seconds}, {0, height}, film);
            EXPECT_EQ(fast, plain);
        }
    }
}

} // namespace
