#include "TransitionFrames.h"

#include "Zanvel/Proc/Kernels/LookSteps.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/SteppedRow.h"
#include "Zanvel/Proc/Kernels/WarpRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace Zanvel::Proc::Kernels;
using TransitionTest::anyPlace;
using TransitionTest::noisePicture;
using TransitionTest::Picture;

TEST(WarpRow, TheSse2MixingDrawsWhatThePlainOneDraws)
{
    int constexpr kWidth = 37;
    int constexpr kHeight = 23;
    Picture const from = noisePicture(kWidth, kHeight, 1);
    Picture const to = noisePicture(kWidth, kHeight, 2);
    Picture plain(kWidth, kHeight);
    Picture sse2(kWidth, kHeight);
    std::mt19937 random(3);
    WarpRow row(kWidth);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            auto const at = static_cast<std::size_t>(x);
            row.fromX[at] = anyPlace(random, kWidth);
            row.fromY[at] = anyPlace(random, kHeight);
            row.toX[at] = anyPlace(random, kWidth);
            row.toY[at] = anyPlace(random, kHeight);
            std::uint32_t const kind = random() % 4;
            row.weight[at] = kind == 0 ? 0 : kind == 1 ? kWeightOne : static_cast<int>(random() % (kWeightOne + 1));
        }
        mixWarpedRow({from.view(), to.view(), plain.mutableView(), 0.0}, y, row);
        mixWarpedRowWith(VectorCode::Sse2, {from.view(), to.view(), sse2.mutableView(), 0.0}, y, row);
    }
    EXPECT_EQ(plain.pixels, sse2.pixels);
}

// A weight of every kind: the outgoing picture only, the incoming one only, or a mix.
int anyWeight(std::mt19937& random)
{
    std::uint32_t const kind = random() % 4;
    return kind == 0 ? 0 : kind == 1 ? kWeightOne : static_cast<int>(random() % (kWeightOne + 1));
}

// How the looks of one test row are laid out.
enum class RowLayout {
    Scattered,       // every place of its own
    ScatteredInside, // ...each with a right and a lower neighbour, most pixels showing both pictures
    Level,           // the pixels showing a picture look at one place down in it
    LevelStraight,   // ...and at their own columns
    LevelWhereShown, // one place down where the picture shows, any place where it does not
    MiddleRun,       // the incoming picture shows only in a run in the middle, scaled into it
    Fronts,          // every place of its own, in runs of pixels showing one picture or both
    OnePicture,      // every pixel shows one picture, at places laid out as one of the above
    OneScattered,    // one picture at places of its own, the other at its own columns on one row, in runs
};

// A row of OneScattered: which picture is scattered, and whether the other's row lies on a
// source row or between two, are drawn at random.
void fillOneScatteredRow(WarpRow& row, int width, int height, std::mt19937& random)
{
    bool const fromScattered = random() % 2 == 0;
    auto const sourceRow = static_cast<int>(random() % static_cast<std::uint32_t>(height));
    std::int32_t const level = random() % 2 == 0 ? fixedOf(sourceRow) : anyPlace(random, height);
    std::vector<std::int32_t>& scatteredX = fromScattered ? row.fromX : row.toX;
    std::vector<std::int32_t>& scatteredY = fromScattered ? row.fromY : row.toY;
    std::vector<std::int32_t>& otherX = fromScattered ? row.toX : row.fromX;
    std::vector<std::int32_t>& otherY = fromScattered ? row.toY : row.fromY;
    for (int x = 0; x < width; ++x) {
        auto const at = static_cast<std::size_t>(x);
        // A run of one weight goes on with a chance of 15 in 16, so that whole vectors show one picture.
        row.weight[at] = x > 0 && random() % 16 != 0 ? row.weight[at - 1] : anyWeight(random);
        scatteredX[at] = anyPlace(random, width);
        scatteredY[at] = anyPlace(random, height);
        otherX[at] = fixedOf(x);
        otherY[at] = level;
    }
}

void fillRow(WarpRow& row, RowLayout layout, int width, int height, std::mt19937& random)
{
    if (layout == RowLayout::OnePicture) {
        RowLayout const placings[] = {RowLayout::Scattered, RowLayout::Level, RowLayout::LevelStraight};
        fillRow(row, placings[random() % 3], width, height, random);
        std::fill(row.weight.begin(), row.weight.end(), random() % 2 == 0 ? 0 : kWeightOne);
        return;
    }
    if (layout == RowLayout::OneScattered) {
        fillOneScatteredRow(row, width, height, random);
        return;
    }
    std::int32_t const fromLevel = anyPlace(random, height);
    std::int32_t const toLevel = anyPlace(random, height);
    for (int x = 0; x < width; ++x) {
        auto const at = static_cast<std::size_t>(x);
        row.weight[at] = anyWeight(random);
        bool const straight = layout == RowLayout::LevelStraight;
        row.fromX[at] = straight ? x << kFixedShift : anyPlace(random, width);
        row.toX[at] = straight ? x << kFixedShift : anyPlace(random, width);
        row.fromY[at] = layout == RowLayout::Scattered ? anyPlace(random, height) : fromLevel;
        row.toY[at] = layout == RowLayout::Scattered ? anyPlace(random, height) : toLevel;
        if (layout == RowLayout::ScatteredInside) {
            auto const inside = [&random](int size) {
                return std::uniform_int_distribution<std::int32_t>(0, (size - 1) * kFixedOne - 1)(random);
            };
            row.fromX[at] = inside(width);
            row.fromY[at] = inside(height);
            row.toX[at] = inside(width);
            row.toY[at] = inside(height);
            if (random() % 8 != 0)
                row.weight[at] = static_cast<int>(random() % (kWeightOne - 1)) + 1;
        }
        if (layout == RowLayout::MiddleRun) {
            bool const inRun = x >= width / 4 && x < width - width / 4;
            row.weight[at] = inRun ? kWeightOne : 0;
            row.fromX[at] = x << kFixedShift;
            row.toX[at] = inRun ? (x << kFixedShift) / 3 + width * kFixedOne / 3 : anyPlace(random, width);
        }
        if (layout == RowLayout::Fronts) {
            // A run of one weight goes on with a chance of 7 in 8.
            if (x > 0 && random() % 8 != 0)
                row.weight[at] = row.weight[at - 1];
        }
        if (layout == RowLayout::LevelWhereShown) {
            if (row.weight[at] == kWeightOne)
                row.fromY[at] = anyPlace(random, height);
            if (row.weight[at] == 0)
                row.toY[at] = anyPlace(random, height);
        }
    }
}

TEST(WarpRow, TheFastMixingDrawsWhatThePlainOneDrawsForRowsOfEveryLayoutWithEveryCode)
{
    struct Case
    {
        RowLayout layout;
        int width;
        int height;
    };
    Case const cases[] = {
        {RowLayout::Scattered, 37, 23},       {RowLayout::ScatteredInside, 37, 23}, {RowLayout::ScatteredInside, 203, 9},
        {RowLayout::ScatteredInside, 3, 2},   {RowLayout::Level, 37, 23},           {RowLayout::Level, 1, 5},
        {RowLayout::Level, 4, 1},             {RowLayout::LevelStraight, 37, 23},   {RowLayout::LevelStraight, 3, 2},
        {RowLayout::LevelWhereShown, 37, 23}, {RowLayout::LevelWhereShown, 8, 3},
        {RowLayout::MiddleRun, 37, 23},       {RowLayout::MiddleRun, 5, 4},
        {RowLayout::Fronts, 203, 9},          {RowLayout::Fronts, 6, 2},
        {RowLayout::OnePicture, 37, 23},      {RowLayout::OnePicture, 203, 9},      {RowLayout::OnePicture, 3, 2},
        {RowLayout::OneScattered, 203, 41},   {RowLayout::OneScattered, 37, 23},    {RowLayout::OneScattered, 16, 3},
    };
    VectorCode const codes[] = {VectorCode::Plain, VectorCode::Sse2, VectorCode::Avx2, VectorCode::Avx512};
    for (VectorCode const code : codes) {
        if (!vectorCodeRuns(code))
            continue;
        SCOPED_TRACE(static_cast<int>(code));
        std::mt19937 random(6);
        for (Case const& test : cases) {
            SCOPED_TRACE(static_cast<int>(test.layout));
            SCOPED_TRACE(test.width);
            Picture const from = noisePicture(test.width, test.height, 7);
            Picture const to = noisePicture(test.width, test.height, 8);
            Picture plain(test.width, test.height);
            Picture fast(test.width, test.height);
            WarpRow row(test.width);
            for (int y = 0; y < test.height; ++y) {
                fillRow(row, test.layout, test.width, test.height, random);
                mixWarpedRow({from.view(), to.view(), plain.mutableView(), 0.0}, y, row);
                mixWarpedRowWith(code, {from.view(), to.view(), fast.mutableView(), 0.0}, y, row);
            }
            EXPECT_EQ(plain.pixels, fast.pixels);
        }
    }
}

TEST(WarpRow, SamplesOnPixelCentresGiveThePixelsAndWeightsPickThePicture)
{
    Picture const from = noisePicture(5, 4, 4);
    Picture const to = noisePicture(5, 4, 5);
    Picture out(5, 4);
    WarpRow row(5);
    for (int x = 0; x < 5; ++x) {
        auto const at = static_cast<std::size_t>(x);
        row.fromX[at] = row.toX[at] = x << kFixedShift;
        row.fromY[at] = row.toY[at] = 2 << kFixedShift;
        row.weight[at] = x % 2 == 0 ? 0 : kWeightOne;
    }
    mixWarpedRowFast({from.view(), to.view(), out.mutableView(), 0.0}, 2, row);
    for (int x = 0; x < 5; ++x) {
        Picture const& shown = x % 2 == 0 ? from : to;
        for (int channel = 0; channel < kBytesPerPixel; ++channel)
            EXPECT_EQ(out.at(x, 2)[channel], shown.at(x, 2)[channel]) << x << " " << channel;
    }
}

// The looks of a row at its steps, of one kind for every step of a value: smooth lines, steep
// ones, places anywhere (rises that do not fit 32-bit sums among them), or one value.
struct StepValues
{
    enum Kind { Smooth, Steep, Anywhere, Flat };

    StepValues(int width, int height, Kind placing, std::mt19937& random)
        : count(lookStepCount(width))
    {
        std::int32_t const weightOne = kWeightOne << SteppedRow::kWeightExtraBits;
        std::int32_t const flatY = anyPlace(random, height);
        for (int step = 0; step < count; ++step) {
            int const column = lookStepColumn(step, width);
            auto const place = [&](int size, int own) {
                switch (placing) {
                case Smooth: return own * kFixedOne + (step % 5) * kFixedOne / 3;
                case Steep: return own * kFixedOne * 7 - step * step * kFixedOne;
                case Anywhere: return anyPlace(random, size);
                case Flat: break;
                }
                return flatY;
            };
            fromX.push_back(place(width, column));
            fromY.push_back(place(height, step));
            toX.push_back(place(width, width - column));
            toY.push_back(place(height, height - step));
            std::uint32_t const kind = random() % 4;
            weight.push_back(kind == 0 ? 0 : kind == 1 ? weightOne : static_cast<std::int32_t>(random() % weightOne));
        }
    }

    SteppedRow stepped(int width) const
    {
        return SteppedRow{fromX.data(), fromY.data(), toX.data(), toY.data(), weight.data(), width};
    }

    // The row the steps fill, as the warps fill it for the row mixer.
    WarpRow filled(int width) const
    {
        WarpRow row(width);
        fillBetweenStepsWith(VectorCode::Plain, fromX.data(), width, row.fromX.data());
        fillBetweenStepsWith(VectorCode::Plain, fromY.data(), width, row.fromY.data());
        fillBetweenStepsWith(VectorCode::Plain, toX.data(), width, row.toX.data());
        fillBetweenStepsWith(VectorCode::Plain, toY.data(), width, row.toY.data());
        fillBetweenStepsWith(VectorCode::Plain, weight.data(), width, row.weight.data());
        for (std::int32_t& value : row.weight)
            value = (value + (1 << (SteppedRow::kWeightExtraBits - 1))) >> SteppedRow::kWeightExtraBits;
        return row;
    }

    int count;
    std::vector<std::int32_t> fromX;
    std::vector<std::int32_t> fromY;
    std::vector<std::int32_t> toX;
    std::vector<std::int32_t> toY;
    std::vector<std::int32_t> weight;
};

TEST(WarpRow, ARowMixedFromItsStepsIsTheRowMixedFromThePlacesTheStepsFill)
{
    if (!vectorCodeRuns(VectorCode::Avx2))
        GTEST_SKIP() << "the processor has no AVX2";
    int constexpr kHeight = 23;
    int const widths[] = {1, 2, 9, 64, 65, 71, 130, 203, 1000};
    StepValues::Kind const kinds[] = {StepValues::Smooth, StepValues::Steep, StepValues::Anywhere};
    std::mt19937 random(9);
    for (int const width : widths) {
        SCOPED_TRACE(width);
        Picture const from = noisePicture(37, kHeight, 10);
        Picture const to = noisePicture(41, 19, 11);
        Picture plain(width, kHeight);
        Picture stepped(width, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            StepValues::Kind const kind = kinds[y % 3];
            StepValues const steps(width, kHeight, kind, random);
            mixWarpedRow({from.view(), to.view(), plain.mutableView(), 0.0}, y, steps.filled(width));
            bool const drawn = mixSteppedRowWith(VectorCode::Avx2, {from.view(), to.view(), stepped.mutableView(), 0.0}, y,
                                                 steps.stepped(width));
            // A row of one step has one place down in each picture; lines run across rows.
            if (kind != StepValues::Anywhere)
                EXPECT_EQ(drawn, steps.count > 1) << y;
            if (!drawn)
                mixWarpedRow({from.view(), to.view(), stepped.mutableView(), 0.0}, y, steps.filled(width));
        }
        EXPECT_EQ(plain.pixels, stepped.pixels);
    }
}

// Rows whose incoming picture stands still, as the pinwheel's and the waterbrush's do, with the
// weights of the steps and with a weight a pixel given for the row, which the hard edges of a
// threshold map make.
TEST(WarpRow, ARowMixedFromItsStepsOverAStillIncomingPictureIsTheRowMixedFromThePlacesTheStepsFill)
{
    if (!vectorCodeRuns(VectorCode::Avx2))
        GTEST_SKIP() << "the processor has no AVX2";
    int constexpr kHeight = 23;
    int const widths[] = {9, 65, 130, 203, 1000};
    std::mt19937 random(15);
    for (int const width : widths) {
        for (bool const pixelWeights : {false, true}) {
            SCOPED_TRACE(testing::Message() << width << (pixelWeights ? " pixel weights" : " step weights"));
            Picture const from = noisePicture(37, kHeight, 16);
            Picture const to = noisePicture(width + 3, kHeight, 17);
            Picture plain(width, kHeight);
            Picture stepped(width, kHeight);
            for (int y = 0; y < kHeight; ++y) {
                StepValues steps(width, kHeight, y % 2 == 0 ? StepValues::Smooth : StepValues::Anywhere, random);
                for (int step = 0; step < steps.count; ++step) {
                    steps.toX[static_cast<std::size_t>(step)] = fixedOf(lookStepColumn(step, width));
                    steps.toY[static_cast<std::size_t>(step)] = fixedOf(y);
                }
                WarpRow filled = steps.filled(width);
                if (pixelWeights)
                    std::generate(filled.weight.begin(), filled.weight.end(), [&] { return anyWeight(random); });
                mixWarpedRow({from.view(), to.view(), plain.mutableView(), 0.0}, y, filled);
                EXPECT_TRUE(mixSteppedRowWith(VectorCode::Avx2, {from.view(), to.view(), stepped.mutableView(), 0.0},
                                              y, steps.stepped(width), pixelWeights ? filled.weight.data() : nullptr))
                    << y;
            }
            EXPECT_EQ(plain.pixels, stepped.pixels);
        }
    }
}

TEST(WarpRow, ARowMixedFromItsStepsIsLeftToTheRowMixerWhereAPictureLooksAtOneRow)
{
    std::mt19937 random(12);
    Picture const from = noisePicture(37, 23, 13);
    Picture const to = noisePicture(37, 23, 14);
    Picture out(203, 1);
    std::vector<std::uint8_t> const untouched = out.pixels;
    StepValues const flat(203, 23, StepValues::Flat, random);
    StepValues steps(203, 23, StepValues::Smooth, random);
    steps.toY = flat.toY;
    EXPECT_FALSE(mixSteppedRowWith(VectorCode::Avx2, {from.view(), to.view(), out.mutableView(), 0.0}, 0,
                                   steps.stepped(203)));
    EXPECT_FALSE(mixSteppedRowWith(VectorCode::Sse2, {from.view(), to.view(), out.mutableView(), 0.0}, 0,
                                   StepValues(203, 23, StepValues::Smooth, random).stepped(203)));
    EXPECT_EQ(out.pixels, untouched);
}

} // namespace
