// Vector code of the kernels against its plain reference: the geometry kernels' sampling, the
// twirl, the warp maps, the noise, the worn tape, the old film, the channel look-up, the channel
// matrix, the brush strokes and the colour mixes.

#include "Zanvel/Proc/Kernels/ChannelLookUp.h"
#include "Zanvel/Proc/Kernels/EffectArtistic.h"
#include "Zanvel/Proc/Kernels/EffectColor.h"
#include "Zanvel/Proc/Kernels/EffectFilm.h"
#include "Zanvel/Proc/Kernels/EffectGeometry.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/WarpMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace Zanvel::Proc;

// A picture of noise, `width` x `height`, rows padded to show reads past a row's end.
struct NoisePicture
{
    NoisePicture(int width, int height, std::uint32_t seed)
        : bytes(static_cast<std::size_t>(width + 3) * height * 4)
        , view{bytes.data(), static_cast<std::ptrdiff_t>(width + 3) * 4, width, height}
    {
        for (std::uint8_t& byte : bytes) {
            seed = seed * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(seed >> 24);
        }
    }

    std::vector<std::uint8_t> bytes;
    Kernels::FrameView view;
};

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

TEST(Twirl, VectorCodeEqualsThePlainCode)
{
    struct Case
    {
        int width, height;
        double turns, twirl;
    };
    // Odd and even sizes (the centre on a pixel or between two), sizes that end a tile piece
    // with one to three pixels, frames one pixel wide or high, and turns that throw places far
    // outside.
    Case const cases[] = {{1, 1, 0.3, 0.2},     {2, 2, 0.1, -0.7},    {37, 23, 0.0, 0.2}, {65, 33, 0.25, 10.0},
                          {130, 67, -10.0, -10.0}, {67, 2, 0.5, 3.0}, {1, 50, 0.125, 0.0}, {50, 1, 0.3, 0.4}};
    for (Kernels::VectorCode const code : {Kernels::VectorCode::Sse2, Kernels::VectorCode::Avx2}) {
        if (!Kernels::vectorCodeRuns(code))
            continue;
        for (Case const& c : cases) {
            SCOPED_TRACE(::testing::Message() << "code " << static_cast<int>(code) << ", " << c.width << "x" << c.height
                                              << " turns " << c.turns << " twirl " << c.twirl);
            NoisePicture const picture(c.width, c.height, 41u);
            std::vector<std::uint8_t> fast(static_cast<std::size_t>(c.width) * c.height * 4);
            std::vector<std::uint8_t> plain(fast.size());
            Kernels::MutableFrameView const fastOut{fast.data(), c.width * 4, c.width, c.height};
            Kernels::MutableFrameView const plainOut{plain.data(), c.width * 4, c.width, c.height};
            // Rows drawn in one call, and in two calls as when a frame is split over cores:
            // halves, and uneven parts, each with rows whose mirrors about the middle lie in
            // the other part.
            int const middle = c.height / 2;
            int const third = c.height / 3;
            std::vector<std::vector<Kernels::RowRange>> const splits = {
                {{0, c.height}}, {{0, middle}, {middle, c.height}}, {{0, third}, {third, c.height}}};
            for (std::vector<Kernels::RowRange> const& split : splits) {
                std::fill(fast.begin(), fast.end(), 0);
                for (Kernels::RowRange const rows : split) {
                    Kernels::drawTwirlWith(code, {picture.view, fastOut, 0.0}, rows, c.turns, c.twirl);
                    Kernels::drawTwirlWith(Kernels::VectorCode::Plain, {picture.view, plainOut, 0.0}, rows, c.turns, c.twirl);
                }
                EXPECT_EQ(fast, plain) << split.size() << " calls";
            }
        }
    }
}

// Each pixel of a warp map is the bilinear sample at its place, inside, on the edges, just
// outside and far outside, in frames one pixel wide or high too.
TEST(WarpMap, DrawsTheBilinearSampleAtEachPlace)
{
    struct Size
    {
        int width, height;
    };
    for (Size const size : {Size{1, 1}, Size{1, 6}, Size{7, 1}, Size{2, 2}, Size{37, 23}, Size{45, 9}}) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        NoisePicture const picture(size.width, size.height, 7u);
        std::uint32_t state = 3u;
        auto const nextPlace = [&state](int extent) {
            state = state * 1664525u + 1013904223u;
            return static_cast<std::int32_t>(state % static_cast<std::uint32_t>((extent + 4) << Kernels::kFixedShift))
                - (2 << Kernels::kFixedShift);
        };
        Kernels::WarpMap map;
        map.start(size.width, size.height);
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(size.width) * size.height * 4);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                std::int32_t fx = nextPlace(size.width);
                std::int32_t fy = nextPlace(size.height);
                // Whole and half places on the last column and row, and one far out.
                if (x == size.width - 1)
                    fx = (y % 2 == 0) ? (size.width - 1) << Kernels::kFixedShift : fx | (Kernels::kFixedOne / 2);
                if (y == size.height - 1)
                    fy = (x % 2 == 0) ? (size.height - 1) << Kernels::kFixedShift : fy;
                if (x == 1 && y == 0)
                    fx = -(1 << 30);
                map.place(x, y, fx, fy);
                Kernels::sampleBilinear(picture.view, fx, fy, &expected[(static_cast<std::size_t>(y) * size.width + x) * 4]);
            }
        }
        for (Kernels::VectorCode const code : {Kernels::VectorCode::Plain, Kernels::VectorCode::Sse2, Kernels::VectorCode::Avx2}) {
            if (!Kernels::vectorCodeRuns(code))
                continue;
            SCOPED_TRACE(::testing::Message() << "code " << static_cast<int>(code));
            std::vector<std::uint8_t> drawn(expected.size());
            map.drawWith(code, {picture.view, {drawn.data(), size.width * 4, size.width, size.height}, 0.0}, {0, size.height});
            EXPECT_EQ(drawn, expected);
        }
    }
}

// A map's places index the frame it was built for: on a frame of another size it leaves the
// output as it was rather than read outside the input.
TEST(WarpMap, DrawsNothingOnAFrameOfAnotherSize)
{
    struct Size
    {
        int width, height;
    };
    Kernels::WarpMap map;
    map.buildFishEye(16, 12, 2.0, 1.4);
    for (Size const size : {Size{8, 12}, Size{16, 6}, Size{32, 24}}) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        NoisePicture const picture(size.width, size.height, 11u);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(size.width) * size.height * 4, 9u);
        map.draw({picture.view, {out.data(), size.width * 4, size.width, size.height}, 0.0}, {0, size.height});
        EXPECT_EQ(out, std::vector<std::uint8_t>(out.size(), 9u));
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

// Every code looks each channel's every byte value up in the channel's own table and keeps
// alpha, whatever it is; widths that leave the vector loops no pixel, a whole register's worth,
// and some over; rows padded, their padding left as it was, and rows outside the range too.
TEST(ChannelLookUp, EveryCodeLooksUpEachChannelInItsOwnTable)
{
    std::uint8_t tables[3][256];
    for (int channel = 0; channel < 3; ++channel) {
        for (int value = 0; value < 256; ++value)
            tables[channel][value] = static_cast<std::uint8_t>(value * (64 * channel + 167) + 29 * channel + (value >> 3));
    }
    Kernels::ChannelLookUp const lookUp(tables);
    std::uint8_t constexpr kUntouched = 0xA5;
    for (int width : {1, 3, 15, 16, 17, 32, 33, 67}) {
        // Enough pixels that each channel takes every byte value in the rows drawn.
        int const height = 256 / width + 2;
        int const stride = (width + 3) * 4;
        std::vector<std::uint8_t> picture(static_cast<std::size_t>(stride) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int const pixel = y * width + x;
                std::uint8_t* bytes = &picture[static_cast<std::size_t>(y) * stride + x * 4];
                for (int channel = 0; channel < 3; ++channel)
                    bytes[channel] = static_cast<std::uint8_t>(pixel * (2 * channel + 1) + 85 * channel);
                bytes[3] = static_cast<std::uint8_t>(pixel * 89 + 7);
            }
        }
        Kernels::FrameView const in{picture.data(), stride, width, height};
        for (Kernels::VectorCode const code : {Kernels::VectorCode::Plain, Kernels::VectorCode::Sse2,
                                               Kernels::VectorCode::Avx2, Kernels::VectorCode::Avx512}) {
            SCOPED_TRACE(::testing::Message() << "width " << width << " code " << static_cast<int>(code));
            std::vector<std::uint8_t> out(picture.size(), kUntouched);
            lookUp.drawWith(code, {in, {out.data(), stride, width, height}}, {1, height});
            for (int y = 0; y < height; ++y) {
                for (int index = 0; index < stride; ++index) {
                    std::size_t const at = static_cast<std::size_t>(y) * stride + index;
                    int const channel = index % 4;
                    std::uint8_t const expected = y == 0 || index >= width * 4 ? kUntouched
                        : channel == 3                                     ? picture[at]
                                                                           : tables[channel][picture[at]];
                    ASSERT_EQ(out[at], expected) << "row " << y << " byte " << index;
                }
            }
        }
    }
}

// The tables then the matrix in one pass equal the look-up and the plain matrix one after the
// other, for matrices inside the vector code's 16-bit range and beyond it.
TEST(LookUpMatrix, EqualsTheLookUpThenThePlainMatrix)
{
    std::uint8_t tables[3][256];
    for (int value = 0; value < 256; ++value) {
        tables[0][value] = static_cast<std::uint8_t>(255 - value);
        tables[1][value] = static_cast<std::uint8_t>(value * value / 255);
        tables[2][value] = static_cast<std::uint8_t>(std::min(value + 40, 255));
    }
    int const turned[3][3] = {{3900, 400, -204}, {-300, 4500, -104}, {200, -900, 4796}};
    int const beyond[3][3] = {{41000, -9000, 0}, {-37000, 30000, -9000}, {0, 0, 4096}};
    for (int width : {1, 6, 33}) {
        int const height = 4;
        std::vector<std::uint8_t> const picture = noisePicture(width, height, 7u + static_cast<std::uint32_t>(width));
        Kernels::FrameView const in{picture.data(), static_cast<std::ptrdiff_t>(width) * 4, width, height};
        std::vector<std::uint8_t> looked(picture.size());
        Kernels::ChannelLookUp(tables).draw({in, {looked.data(), in.stride, width, height}}, {0, height});
        Kernels::FrameView const lookedView{looked.data(), in.stride, width, height};
        for (auto const* matrix : {&turned, &beyond}) {
            SCOPED_TRACE(::testing::Message() << "width " << width << " matrix " << (*matrix)[0][0]);
            std::vector<std::uint8_t> together(picture.size());
            std::vector<std::uint8_t> apart(picture.size());
            Kernels::drawLookUpMatrix({in, {together.data(), in.stride, width, height}}, {0, height}, tables, *matrix);
            Kernels::drawChannelMatrixPlain({lookedView, {apart.data(), in.stride, width, height}}, {0, height}, *matrix);
            EXPECT_EQ(together, apart);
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

// Each colour mix with dark, bright and mixed colours, and the field's threshold and contrast at
// their ends, on a width that leaves pixels past the groups of four.
TEST(ColourMixes, VectorCodeEqualsThePlainCode)
{
    int const width = 67;
    int const height = 9;
    std::vector<std::uint8_t> const picture = noisePicture(width, height, 41u);
    Kernels::FrameView const in{picture.data(), static_cast<std::ptrdiff_t>(width) * 4, width, height};
    using Draw = std::function<void(Kernels::PictureFrames const&, bool plain)>;
    std::vector<std::pair<char const*, Draw>> mixes;
    for (Kernels::MixColour const colour : {Kernels::MixColour{255, 128, 0}, Kernels::MixColour{0, 0, 0},
                                            Kernels::MixColour{255, 255, 255}, Kernels::MixColour{17, 201, 90}}) {
        mixes.emplace_back("exchange", [colour](Kernels::PictureFrames const& frames, bool plain) {
            (plain ? Kernels::drawColourExchangePlain : Kernels::drawColourExchange)(frames, {0, height}, colour);
        });
        mixes.emplace_back("distinguish", [colour](Kernels::PictureFrames const& frames, bool plain) {
            (plain ? Kernels::drawColourDistinguishPlain : Kernels::drawColourDistinguish)(
                frames, {0, height}, colour, Kernels::MixColour{250, 3, 130});
        });
        for (double const threshold : {0.0, 0.5, 1.0}) {
            for (double const contrast : {0.0, 0.37, 1.0}) {
                mixes.emplace_back("field", [=](Kernels::PictureFrames const& frames, bool plain) {
                    (plain ? Kernels::drawColourFieldPlain : Kernels::drawColourField)(frames, {0, height}, threshold,
                                                                                       contrast, colour);
                });
            }
        }
    }
    for (auto const& [name, draw] : mixes) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> fast(picture.size());
        std::vector<std::uint8_t> plain(picture.size());
        draw({in, {fast.data(), in.stride, width, height}}, false);
        draw({in, {plain.data(), in.stride, width, height}}, true);
        ASSERT_EQ(fast, plain);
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

// Red and blue swap places and each channel goes a quarter of the way towards the colour scaled
// by the pixel's luma, rounded down; alpha stays.
TEST(ColourExchange, SwapsRedAndBlueAndTintsByLuma)
{
    struct Case
    {
        std::uint8_t in[4];
        std::uint8_t out[4];
    };
    Case const cases[] = {
        {{200, 100, 50, 77}, {38, 87, 174, 77}},
        {{255, 255, 255, 255}, {191, 223, 255, 255}},
        {{0, 0, 0, 9}, {0, 0, 0, 9}},
    };
    Kernels::MixColour colour;
    colour.red = 255;
    colour.green = 128;
    colour.blue = 0;
    for (Case const& test : cases) {
        std::uint8_t out[4] = {};
        Kernels::FrameView const in{test.in, 4, 1, 1};
        Kernels::drawColourExchange({in, {out, 4, 1, 1}}, {0, 1}, colour);
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), std::vector<std::uint8_t>(test.out, test.out + 4))
            << int(test.in[0]) << " " << int(test.in[1]) << " " << int(test.in[2]);
    }
}
