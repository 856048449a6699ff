// The kernels that look at a pixel's neighbourhood against the plain sums and extremes they
// stand for: the oil paint's quadrants, the unsharp mask, the box blurs (vector and plain code, and three passes against a Gaussian) and
// the erosion and dilation.

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/EffectFilterGraph.h"
#include "Zanvel/Proc/Kernels/BoxBlur.h"
#include "Zanvel/Proc/Kernels/EffectArtistic.h"
#include "Zanvel/Proc/Kernels/EffectRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace Zanvel::Proc;

// Packed BGRA pixels of a fixed pseudo-random picture with smooth parts and hard edges.
std::vector<std::uint8_t> neighbourhoodPicture(int width, int height)
{
    // The width is widened before multiplying, so the product is worked out in std::size_t and not
    // in int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // The fixed seed makes the picture the same on each run, so a failing comparison can be
    // repeated.
    std::uint32_t state = 12345u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A linear congruential step; the unsigned arithmetic wraps at 32 bits by definition.
            // The channels below take its top bits, since the low bits of such a generator repeat
            // after short periods.
            state = state * 1664525u + 1013904223u;
            std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            pixel[0] = static_cast<std::uint8_t>(state >> 24);
            // Green is a smooth ramp from 0 at the left to 255 at the right. The maximum keeps a
            // picture one pixel wide from dividing by zero; its green is 0.
            pixel[1] = static_cast<std::uint8_t>((x * 255) / std::max(width - 1, 1));
            // Red is a checkerboard of cells five wide and four high, 0 or 200, with noise of 0 to
            // 7 on top. It gives the hard edges and stays at or below 207.
            pixel[2] = static_cast<std::uint8_t>(((x / 5 + y / 4) % 2) * 200 + (state >> 29));
            // Alpha varies between 240 and 255, so a kernel that mishandles the fourth channel
            // does not pass by having a constant there.
            pixel[3] = static_cast<std::uint8_t>(255 - (state >> 28));
        }
    }
    return pixels;
}

// The view points into the vector and owns nothing: the vector must outlive it and must not be
// resized meanwhile. Rows follow each other without padding.
Kernels::FrameView viewOf(std::vector<std::uint8_t> const& pixels, int width, int height)
{
    return {pixels.data(), static_cast<std::ptrdiff_t>(width) * 4, width, height};
}

// Gathers the pixels row by row and leaves out any padding, so two views with different strides
// can be compared as plain vectors.
std::vector<std::uint8_t> bytesOf(Kernels::FrameView const& view)
{
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < view.height; ++y)
        bytes.insert(bytes.end(), view.row(y), view.row(y) + view.width * 4);
    return bytes;
}

TEST(BoxBlur, VectorCodeEqualsThePlainCode)
{
    struct Case
    {
        int width, height, radius, passes;
    };
    // Besides ordinary sizes, the boxes here outgrow the picture: radius 20 spans 41 rows where
    // there are 9, radius 127 spans 255 columns where there are 5, and in the picture of one pixel
    // a box of 7 sees nothing but that pixel.
    for (Case const& size : {Case{37, 23, 1, 1}, Case{37, 23, 5, 3}, Case{64, 9, 20, 2}, Case{5, 30, 127, 3}, Case{1, 1, 3, 3}}) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height << " radius " << size.radius);
        std::vector<std::uint8_t> const picture = neighbourhoodPicture(size.width, size.height);
        Kernels::BoxBlur fast;
        Kernels::BoxBlur plain;
        // The result lies in the blur object and is read through its view, so the two codes need
        // an object each; sharing one would compare a result with itself.
        fast.blur(viewOf(picture, size.width, size.height), size.radius, size.passes);
        plain.blurPlain(viewOf(picture, size.width, size.height), size.radius, size.passes);
        EXPECT_EQ(bytesOf(fast.view()), bytesOf(plain.view()));
    }
}

// Rows padded past the picture's width, and no pass at all: the vector code reads the
// picture by its stride and still draws what the plain code draws.
TEST(BoxBlur, PaddedRowsAndNoPassesGiveWhatThePlainCodeGives)
{
    int const width = 21;
    int const height = 13;
    // Three pixels of padding follow each row.
    int const stride = (width + 3) * 4;
    std::vector<std::uint8_t> const packed = neighbourhoodPicture(width, height);
    // The padding holds 0xEE so that code which walks the rows by width instead of stride mixes it
    // in and differs from the packed picture's blur.
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y)
        std::copy_n(&packed[static_cast<std::size_t>(y) * width * 4], width * 4, &padded[static_cast<std::size_t>(y) * stride]);
    // The same pixels as the packed vector, reached by the wider stride.
    Kernels::FrameView const in{padded.data(), stride, width, height};
    // With no pass there is nothing to average, yet the view must still hold a complete picture,
    // so this covers the path around the passes.
    for (int passes : {0, 1, 3}) {
        SCOPED_TRACE(::testing::Message() << passes << " passes");
        Kernels::BoxBlur fast;
        Kernels::BoxBlur plain;
        fast.blur(in, 4, passes);
        plain.blurPlain(viewOf(packed, width, height), 4, passes);
        EXPECT_EQ(bytesOf(fast.view()), bytesOf(plain.view()));
    }
}

// Drawn straight into a frame of padded rows, the blur gives what it gives into its own frame
// and leaves the padding alone.
TEST(BoxBlur, BlurringIntoAnotherFrameGivesTheSameRows)
{
    int const width = 29;
    int const height = 17;
    int const stride = (width + 2) * 4;
    std::vector<std::uint8_t> const picture = neighbourhoodPicture(width, height);
    for (int passes : {0, 1, 3}) {
        SCOPED_TRACE(::testing::Message() << passes << " passes");
        Kernels::BoxBlur own;
        own.blur(viewOf(picture, width, height), 6, passes);
        // The marker value fills the whole target beforehand: inside the rows it must be replaced,
        // and past them it must survive.
        std::vector<std::uint8_t> padded(static_cast<std::size_t>(stride) * height, 0xEE);
        Kernels::BoxBlur into;
        into.blurInto(viewOf(picture, width, height), {padded.data(), stride, width, height}, 6, passes);
        EXPECT_EQ(bytesOf({padded.data(), stride, width, height}), bytesOf(own.view()));
        // Looks at the first byte past each row's pixels, the one a vector store that runs too far
        // reaches first.
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(padded[static_cast<std::size_t>(y) * stride + width * 4], 0xEE);
    }
}

// One pass is the average of the box held to the edge, rounded.
TEST(BoxBlur, OnePassAveragesTheBox)
{
    int const width = 19;
    int const height = 11;
    int const radius = 3;
    std::vector<std::uint8_t> const picture = neighbourhoodPicture(width, height);
    Kernels::BoxBlur blur;
    blur.blur(viewOf(picture, width, height), radius, 1);
    // Across and then down, each rounded to bytes.
    std::vector<double> across(picture.size());
    // Coordinates outside the picture are held to its border, which repeats the edge pixels. With
    // radius 3 at column 0, that column counts four times and columns 1 to 3 once each, so the
    // divisor stays 7 everywhere.
    auto const at = [&](int x, int y, int channel) {
        return (static_cast<std::size_t>(std::clamp(y, 0, height - 1)) * width + std::clamp(x, 0, width - 1)) * 4 + channel;
    };
    int worst = 0;
    for (int channel = 0; channel < 4; ++channel) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                double sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += picture[at(x + k, y, channel)];
                // Rounded here already and not just at the end, because the kernel too passes on
                // whole bytes from the first direction to the second; keeping fractions would
                // build a different reference.
                across[at(x, y, channel)] = std::round(sum / (2 * radius + 1));
            }
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                double sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += across[at(x, y + k, channel)];
                int const expected = static_cast<int>(std::round(sum / (2 * radius + 1)));
                // Collects the largest difference over the whole picture, so a failure gives one
                // number and not thousands of messages.
                worst = std::max(worst, std::abs(blur.view().row(y)[x * 4 + channel] - expected));
            }
        }
    }
    // One level of tolerance leaves room for the kernel to round differently from std::round in
    // its two steps.
    EXPECT_LE(worst, 1);
}

// Three passes of the box chosen for a deviation come near libavfilter's Gaussian of it.
TEST(BoxBlur, ThreePassesComeNearTheGaussian)
{
    int const width = 160;
    int const height = 90;
    // Must stay equal to the sigma in the filter text below; the box radius is derived from this
    // one and the reference picture from the other.
    double const sigma = 4.5;
    std::vector<std::uint8_t> picture = neighbourhoodPicture(width, height);
    // Makes the picture opaque, so that the comparison is about colours alone; alpha is left out
    // of it below as well.
    for (std::size_t index = 3; index < picture.size(); index += 4)
        picture[index] = 255;
    boost::intrusive_ptr<DataVideoFF> frame = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, width, height, 1, 1);
    AVFrame& av = frame->GetAVFrame();
    // Copied row by row, because FFmpeg's rows may be longer than the picture's 160 * 4 bytes.
    for (int y = 0; y < height; ++y)
        std::copy_n(&picture[static_cast<std::size_t>(y) * width * 4], width * 4, av.data[0] + y * av.linesize[0]);
    FilterGraphRenderer gaussian("gblur=sigma=4.5");
    boost::intrusive_ptr<DataVideoFF> const reference = gaussian.Render(*frame, 0.0);
    Kernels::BoxBlur blur;
    blur.blur(viewOf(picture, width, height), Kernels::boxRadiusForGaussian(sigma), 3);
    // Refers to the frame held by the reference handle, which therefore has to stay alive through
    // the loops.
    AVFrame const& expected = reference->GetAVFrame();
    double total = 0;
    int counted = 0;
    // Away from the edges, which the two hold differently.
    for (int y = 12; y < height - 12; ++y) {
        // Leaving out 12 pixels on each side keeps 136 x 66 pixels, or 26928 colour values, in the
        // mean.
        for (int x = 12; x < width - 12; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                total += std::abs(blur.view().row(y)[x * 4 + channel] - expected.data[0][y * expected.linesize[0] + x * 4 + channel]);
                ++counted;
            }
        }
    }
    // The limit is on the mean difference, as three boxes approach the bell curve without matching
    // it; single pixels may be further off than two levels.
    EXPECT_LT(total / counted, 2.0);
}

TEST(Morphology, EqualsTheExtremeOverTheSquare)
{
    int const width = 41;
    int const height = 29;
    std::vector<std::uint8_t> const picture = neighbourhoodPicture(width, height);
    struct Case
    {
        int radius;
        int begin, end;
    };
    for (bool const dilate : {false, true}) {
        // The pieces cover the whole height, a single row (5 to 6, the end not included), a middle
        // part and one that ends at the last row. Radius 16 makes a square 33 high, more than the
        // 29 rows there are.
        for (Case const& piece : {Case{1, 0, height}, Case{2, 5, 6}, Case{4, 3, 20}, Case{11, 0, height}, Case{16, 10, 29}}) {
            SCOPED_TRACE(::testing::Message() << "radius " << piece.radius << " rows " << piece.begin << " .. " << piece.end
                                              << (dilate ? " dilate" : " erode"));
            // The value 7 marks bytes that have not been written, for the check of the rows
            // outside the range.
            std::vector<std::uint8_t> out(picture.size(), 7);
            Kernels::PictureFrames const frames{viewOf(picture, width, height),
                                                {out.data(), static_cast<std::ptrdiff_t>(width) * 4, width, height}};
            // The range limits the rows that are written and not those that are read: row 5 with
            // radius 2 needs rows 3 to 7 of the source.
            Kernels::drawMorphology(frames, Kernels::RowRange{piece.begin, piece.end}, piece.radius, dilate);
            int wrong = 0;
            for (int y = piece.begin; y < piece.end; ++y) {
                for (int x = 0; x < width; ++x) {
                    for (int channel = 0; channel < 4; ++channel) {
                        // Starts from the value that any pixel can replace: 0 when looking for the
                        // largest, 255 when looking for the smallest.
                        int extreme = dilate ? 0 : 255;
                        for (int dy = -piece.radius; dy <= piece.radius; ++dy) {
                            for (int dx = -piece.radius; dx <= piece.radius; ++dx) {
                                // Holding to the edge repeats border pixels that lie in the square
                                // anyway, so for an extreme it gives the same as cutting the
                                // square off at the frame. For a mean the two would differ.
                                int const sx = std::clamp(x + dx, 0, width - 1);
                                int const sy = std::clamp(y + dy, 0, height - 1);
                                int const value = picture[(static_cast<std::size_t>(sy) * width + sx) * 4 + channel];
                                extreme = dilate ? std::max(extreme, value) : std::min(extreme, value);
                            }
                        }
                        // Counts wrong bytes, alpha included, so that a broken kernel reports one
                        // total per piece.
                        wrong += out[(static_cast<std::size_t>(y) * width + x) * 4 + channel] != extreme ? 1 : 0;
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
            // Rows outside the range stay as they were.
            if (piece.begin > 0) {
                EXPECT_EQ(out[0], 7);
            }
        }
    }
}

// The mean colour of the quadrant whose luma varies least, the first of equals, by whole sums.
std::vector<std::uint8_t> oilPaintByQuadrants(std::vector<std::uint8_t> const& picture, int width, int height, int radius)
{
    // Slow on purpose in its method: it adds up each quadrant afresh for each pixel, with no
    // running sums that could share a mistake with the kernels under test.
    std::vector<std::uint8_t> out(picture.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Spreads are zero or more, so -1 means that no quadrant has been taken yet and the
            // first one is accepted whatever its spread.
            std::int64_t bestSpread = -1;
            std::int64_t bestScale = 1;
            std::int64_t best[4] = {};
            for (int quadrant = 0; quadrant < 4; ++quadrant) {
                // Bit 0 of the quadrant picks the right side and bit 1 the lower side. All four
                // include the pixel's own row and column, and they are cut at the frame instead of
                // repeating its edge: with radius 3 at column 1, the left ones span columns 0 to 1
                // and the right ones 1 to 4.
                int const left = (quadrant & 1) ? x : std::max(x - radius, 0);
                int const right = (quadrant & 1) ? std::min(x + radius, width - 1) : x;
                int const top = (quadrant >> 1) ? y : std::max(y - radius, 0);
                int const bottom = (quadrant >> 1) ? std::min(y + radius, height - 1) : y;
                std::int64_t sums[5] = {};
                for (int sy = top; sy <= bottom; ++sy) {
                    for (int sx = left; sx <= right; ++sx) {
                        std::uint8_t const* pixel = &picture[(static_cast<std::size_t>(sy) * width + sx) * 4];
                        // The weights for blue, green and red add up to 256, so the shift brings
                        // white back to exactly 255 and the luma fits a byte.
                        int const luma = (29 * pixel[0] + 150 * pixel[1] + 77 * pixel[2]) >> 8;
                        // Gathers the three colours for the mean, and the luma with its square for
                        // the variance.
                        std::int64_t const values[5] = {pixel[0], pixel[1], pixel[2], luma, luma * luma};
                        for (int sum = 0; sum < 5; ++sum)
                            sums[sum] += values[sum];
                    }
                }
                // Differs between quadrants near the edges; at a corner pixel one of them is that
                // single pixel, with a spread of zero.
                std::int64_t const count = static_cast<std::int64_t>(right - left + 1) * (bottom - top + 1);
                // This is the variance times the count squared, kept whole to avoid rounding. For
                // lumas 10 and 14 it is 2 * 296 - 24 * 24 = 16, and 16 / 4 is their variance of 4.
                std::int64_t const spread = count * sums[4] - sums[3] * sums[3];
                // Compares spread / count² of both quadrants by multiplying crosswise. A spread of
                // 27 over 3 pixels beats 16 over 2, as 27 * 4 = 108 is less than 16 * 9 = 144.
                // Being strict, it leaves the earlier quadrant in place on a tie, which the
                // kernels must do too. With at most 157 x 9 pixels in a quadrant here, the
                // products stay far inside 64 bits.
                if (bestSpread < 0 || spread * bestScale < bestSpread * count * count) {
                    bestSpread = spread;
                    bestScale = count * count;
                    // Adding half the count rounds the mean to the nearest value, halves up: a sum
                    // of 7 over 2 pixels gives 4. Alpha takes no part in it.
                    for (int channel = 0; channel < 3; ++channel)
                        best[channel] = (sums[channel] + count / 2) / count;
                }
            }
            std::uint8_t* target = &out[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int channel = 0; channel < 3; ++channel)
                target[channel] = static_cast<std::uint8_t>(best[channel]);
            // Alpha comes from the pixel itself and not from the chosen quadrant.
            target[3] = picture[(static_cast<std::size_t>(y) * width + x) * 4 + 3];
        }
    }
    return out;
}

TEST(OilPaint, TakesTheMeanOfTheQuadrantThatVariesLeast)
{
    int const width = 33;
    int const height = 21;
    std::vector<std::uint8_t> const picture = neighbourhoodPicture(width, height);
    struct Case
    {
        int radius;
        int begin, end;
    };
    // The last piece draws rows 15 to 20 with radius 25, so its quadrants reach up to the top of
    // the picture, well above the rows being drawn.
    for (Case const& piece : {Case{1, 0, height}, Case{3, 4, 9}, Case{7, 0, height}, Case{25, 15, 21}}) {
        SCOPED_TRACE(::testing::Message() << "radius " << piece.radius << " rows " << piece.begin << " .. " << piece.end);
        std::vector<std::uint8_t> const expected = oilPaintByQuadrants(picture, width, height, piece.radius);
        std::vector<std::uint8_t> out(picture.size(), 0);
        Kernels::PictureFrames const frames{viewOf(picture, width, height),
                                            {out.data(), static_cast<std::ptrdiff_t>(width) * 4, width, height}};
        Kernels::drawOilPaint(frames, Kernels::RowRange{piece.begin, piece.end}, piece.radius);
        // Just the rows of the piece are compared, since the reference covers the whole picture
        // while the kernel was asked for a part of it.
        std::size_t const first = static_cast<std::size_t>(piece.begin) * width * 4;
        std::size_t const last = static_cast<std::size_t>(piece.end) * width * 4;
        EXPECT_TRUE(std::equal(out.begin() + first, out.begin() + last, expected.begin() + first));
    }
}

// The largest radius, its quadrants wider than the frame is high, frames smaller than the
// vector code's steps, and a frame with an inside away from its edges: every code gives the
// quadrants' means.
TEST(OilPaint, TheLargestRadiusAndTinyFramesGiveTheQuadrantsMeansInEveryCode)
{
    struct Case
    {
        int width, height, radius;
    };
    for (Case const& size : {Case{157, 9, Kernels::kOilPaintMaxRadius}, Case{61, 47, 5}, Case{1, 1, 1}, Case{3, 2, Kernels::kOilPaintMaxRadius},
                             Case{5, 1, 2}, Case{2, 7, 3}}) {
        std::vector<std::uint8_t> const picture = neighbourhoodPicture(size.width, size.height);
        std::vector<std::uint8_t> const expected = oilPaintByQuadrants(picture, size.width, size.height, size.radius);
        // Each code is named outright instead of letting the kernel choose, so the slower ones are
        // tested on a machine that could run a faster one.
        for (Kernels::VectorCode const code : {Kernels::VectorCode::Plain, Kernels::VectorCode::Sse2, Kernels::VectorCode::Avx2}) {
            // Calling a code whose instructions the processor lacks would end the whole test run,
            // so it is passed over.
            if (!Kernels::vectorCodeRuns(code))
                continue;
            SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height << " radius " << size.radius << " code "
                                              << static_cast<int>(code));
            std::vector<std::uint8_t> out(picture.size(), 0);
            Kernels::PictureFrames const frames{viewOf(picture, size.width, size.height),
                                                {out.data(), static_cast<std::ptrdiff_t>(size.width) * 4, size.width, size.height}};
            Kernels::drawOilPaintWith(code, frames, Kernels::RowRange{0, size.height}, size.radius);
            // Compares alpha and the edge pixels too, where quadrants are cut off and the vector
            // code has the least room.
            EXPECT_EQ(out, expected);
        }
    }
}

// Beside a step from dark to bright grey the unsharp mask darkens the dark side and brightens
// the bright one, more with a higher amount; away from the step and on flat parts it changes
// nothing, and greys stay grey.
TEST(Unsharp, LiftsBothSidesOfAnEdgeAndLeavesFlatPartsAlone)
{
    int const width = 24;
    int const height = 6;
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &picture[(static_cast<std::size_t>(y) * width + x) * 4];
            // The step lies between columns 11 and 12, with 80 on the left and 160 on the right.
            std::fill(pixel, pixel + 3, static_cast<std::uint8_t>(x < width / 2 ? 80 : 160));
            pixel[3] = 255;
        }
    }
    Kernels::BoxBlur blur;
    // With radius 2 the box at column 11 covers three pixels of 80 and two of 160, a mean of 112;
    // at column 12 the mean is 128. The mask pushes a pixel away from its blurred value, hence
    // darker on the left and brighter on the right.
    blur.blur(viewOf(picture, width, height), 2, 1);
    int previousDip = 0;
    // The amounts must stay in rising order, because each dip is compared with the one before.
    for (double const amount : {0.5, 1.25, 5.0}) {
        SCOPED_TRACE(amount);
        std::vector<std::uint8_t> out(picture.size(), 0);
        Kernels::PictureFrames const frames{viewOf(picture, width, height),
                                            {out.data(), static_cast<std::ptrdiff_t>(width) * 4, width, height}};
        Kernels::drawUnsharp(frames, Kernels::RowRange{0, height}, blur.view(), amount);
        // Reads from row 2; all rows of the picture are alike, so one stands for the others.
        auto const at = [&](int x, int channel) { return out[(static_cast<std::size_t>(2) * width + x) * 4 + channel]; };
        EXPECT_LT(at(width / 2 - 1, 0), 80);
        EXPECT_GT(at(width / 2, 0), 160);
        // The boxes around columns 2 and 21 span 0 to 4 and 19 to 23, which do not touch the step.
        // Blurred and sharp values are equal there, and no amount may change them.
        EXPECT_EQ(at(2, 0), 80);
        EXPECT_EQ(at(width - 3, 0), 160);
        // Equal channels must remain equal, or a grey edge would take on a colour fringe.
        EXPECT_EQ(at(width / 2 - 1, 1), at(width / 2 - 1, 0));
        EXPECT_EQ(at(width / 2 - 1, 2), at(width / 2 - 1, 0));
        EXPECT_EQ(at(width / 2 - 1, 3), 255);
        int const dip = 80 - at(width / 2 - 1, 0);
        // Starting from a previous dip of 0, this also demands that the smallest amount has an
        // effect.
        EXPECT_GT(dip, previousDip);
        previousDip = dip;
    }
}

TEST(Unsharp, VectorCodeEqualsThePlainCode)
{
    int const height = 5;
    // The small widths leave little or nothing for a group of pixels, and 7 and 30 leave a rest
    // after groups of four.
    for (int width : {1, 4, 7, 30}) {
        std::vector<std::uint8_t> const picture = neighbourhoodPicture(width, height);
        Kernels::BoxBlur blur;
        blur.blur(viewOf(picture, width, height), 2, 1);
        // A softer picture far from the sharp one, so that lifts reach past both ends.
        std::vector<std::uint8_t> inverted = bytesOf(blur.view());
        // Inverting turns alpha over as well, so the blurred alpha is far from the picture's own
        // and must have the same effect, or none, in both codes.
        for (std::uint8_t& byte : inverted)
            byte = static_cast<std::uint8_t>(255 - byte);
        for (double const amount : {0.0, 0.5, 1.25, 5.0}) {
            // Both views borrow their pixels, from the blur object and from the inverted vector,
            // which live until the end of this width.
            for (Kernels::FrameView const blurred : {blur.view(), viewOf(inverted, width, height)}) {
                SCOPED_TRACE(::testing::Message() << "width " << width << " amount " << amount);
                std::vector<std::uint8_t> fast(picture.size());
                std::vector<std::uint8_t> plain(picture.size());
                Kernels::drawUnsharp({viewOf(picture, width, height), {fast.data(), width * 4, width, height}}, {0, height},
                                     blurred, amount);
                Kernels::drawUnsharpPlain({viewOf(picture, width, height), {plain.data(), width * 4, width, height}},
                                          {0, height}, blurred, amount);
                EXPECT_EQ(fast, plain);
            }
        }
    }
}

// Both detectors at no, usual and the greatest sensitivity, alone and half mixed, on widths of
// a pixel, of the vector loops' groups and past them.
TEST(Edges, EveryCodeGivesThePlainBytes)
{
    int const height = 6;
    for (int width : {1, 2, 9, 10, 17, 40}) {
        std::vector<std::uint8_t> const picture = neighbourhoodPicture(width, height);
        for (bool const laplace : {false, true}) {
            for (double const sensitivity : {0.0, 1.0, 10.0}) {
                for (double const blend : {1.0, 0.5}) {
                    // Gives each code a new zeroed buffer, so bytes that one code leaves unwritten
                    // cannot be hidden by the result of another.
                    auto const drawn = [&](Kernels::VectorCode code) {
                        std::vector<std::uint8_t> out(picture.size());
                        Kernels::drawEdgesWith(code, {viewOf(picture, width, height), {out.data(), width * 4, width, height}},
                                               {0, height}, laplace, blend, sensitivity);
                        return out;
                    };
                    SCOPED_TRACE(::testing::Message() << "width " << width << " laplace " << laplace << " sensitivity "
                                                      << sensitivity << " blend " << blend);
                    // The plain bytes are drawn once per setting and serve as the reference for
                    // both vector codes; the check is for equality, with no tolerance for
                    // rounding.
                    std::vector<std::uint8_t> const plain = drawn(Kernels::VectorCode::Plain);
                    EXPECT_EQ(drawn(Kernels::VectorCode::Sse2), plain);
                    EXPECT_EQ(drawn(Kernels::VectorCode::Avx2), plain);
                }
            }
        }
    }
}

} // namespace
