/*
 * Checks that sampling a picture a row at a time gives the same bytes as sampling each pixel by
 * itself, under each vector code that vectorCodeRuns accepts. columnsOf lays out where the pixels
 * of a row fall in a noise picture, and sampleBilinear supplies the expected bytes. One ScaledRows
 * object answers a whole sequence of requests per case, so a result that wrongly depended on an
 * earlier request would show as a mismatch.
 */
#include "TransitionFrames.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/ScaledRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Zanvel::Proc::Kernels;
using TransitionTest::anyPlace;
using TransitionTest::noisePicture;
using TransitionTest::Picture;

// How the places across of a test are laid out.
enum class Columns {
    Own,    // each pixel's own column
    Scaled, // the picture enlarged about its middle
    Any,    // each place of its own
};

std::vector<std::int32_t> columnsOf(Columns kind, int width, int pictureWidth, std::mt19937& random)
{
    std::vector<std::int32_t> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        auto& column = columns[static_cast<std::size_t>(x)];
        switch (kind) {
        case Columns::Own: column = x << kFixedShift; break;
        // Enlarging 1.7 times about the middle can reach outside a small picture: 8 pixels from a
        // picture 1 wide start at 0.5 - 4 / 1.7, about -1.85, and end at about 2.26.
        case Columns::Scaled: column = toFixed(pictureWidth / 2.0 + (x - width / 2.0) / 1.7); break;
        case Columns::Any: column = anyPlace(random, pictureWidth); break;
        }
    }
    return columns;
}

TEST(ScaledRows, EveryRowIsWhatSamplingEachPixelGivesWithEveryCode)
{
    struct Case
    {
        Columns columns;
        int width;
        int pictureWidth;
        int pictureHeight;
    };
    Case const cases[] = {
        {Columns::Own, 37, 37, 23},    {Columns::Own, 20, 37, 5},     {Columns::Scaled, 37, 37, 23},
        {Columns::Scaled, 203, 203, 9}, {Columns::Any, 37, 37, 23},   {Columns::Any, 203, 100, 9},
        {Columns::Any, 9, 1, 1},        {Columns::Any, 9, 2, 2},      {Columns::Any, 3, 5, 1},
        {Columns::Scaled, 8, 1, 5},     {Columns::Own, 1, 1, 1},
    };
    for (VectorCode const code : {VectorCode::Plain, VectorCode::Sse2, VectorCode::Avx2}) {
        // A skipped code does not fail the test, so a pass speaks only for the codes this machine
        // runs.
        if (!vectorCodeRuns(code))
            continue;
        // Seeding again for each code gives them the same sequence of random places.
        std::mt19937 random(9);
        for (Case const& test : cases) {
            SCOPED_TRACE("code " + std::to_string(static_cast<int>(code)) + ", " + std::to_string(test.width)
                         + " pixels from " + std::to_string(test.pictureWidth) + "x"
                         + std::to_string(test.pictureHeight) + ", columns " + std::to_string(static_cast<int>(test.columns)));
            Picture const picture = noisePicture(test.pictureWidth, test.pictureHeight, 5);
            std::vector<std::int32_t> const columns = columnsOf(test.columns, test.width, test.pictureWidth, random);
            ScaledRows rows(code, picture.view(), columns);
            // Rows going down by less than a source row and by more, asked for again, going back
            // up, on the picture's rows and anywhere.
            std::vector<std::int32_t> downs;
            // Steps of 5/8 of a row give 0, 0.625, 1.25, 1.875, so neighbouring requests may or
            // may not start in the same source row. The last ones lie below the picture: for 23
            // rows, 45 * 5 / 8 is 28.125.
            for (int y = 0; y < 2 * test.pictureHeight; ++y)
                downs.push_back(y * kFixedOne * 5 / 8);
            downs.push_back(downs.back());
            for (int y = test.pictureHeight; y >= 0; --y)
                downs.push_back((y << kFixedShift) + kFixedOne / 3);
            for (int k = 0; k < 20; ++k)
                downs.push_back(anyPlace(random, test.pictureHeight));
            for (std::int32_t const down : downs) {
                std::uint8_t const* row = rows.row(down);
                std::vector<std::uint8_t> expected(static_cast<std::size_t>(test.width) * kBytesPerPixel);
                for (int x = 0; x < test.width; ++x)
                    sampleBilinear(picture.view(), columns[static_cast<std::size_t>(x)], down,
                                   expected.data() + x * kBytesPerPixel);
                // The whole row is compared at once, and the first mismatch ends the test.
                ASSERT_EQ(std::vector<std::uint8_t>(row, row + expected.size()), expected) << "down at " << down;
            }
        }
    }
}

} // namespace
