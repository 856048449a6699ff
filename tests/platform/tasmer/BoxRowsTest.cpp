#include "Zanvel/Proc/Kernels/BoxRows.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace Zanvel::Proc::Kernels;

TEST(BoxRows, EveryCodeAveragesTheRowsThePlainCodeAverages)
{
    std::mt19937 random(21);
    struct Case
    {
        int width;
        int radius;
    };
    // Boxes within the row, boxes as wide as it, and boxes far wider, whose every pixel is held
    // to the edges; rows of one pixel and of a frame.
    Case const cases[] = {{1, 1}, {2, 1}, {5, 2}, {5, 7}, {100, 3}, {100, 49}, {100, 50}, {1920, 67}, {40, 2000}};
    for (Case const test : cases) {
        SCOPED_TRACE(testing::Message() << "width " << test.width << ", radius " << test.radius);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(test.width) * kBytesPerPixel);
        for (std::uint8_t& byte : row)
            byte = random() % 4 == 0 ? 255 : static_cast<std::uint8_t>(random());
        BoxAverage const average(2 * test.radius + 1);
        std::vector<std::uint8_t> plain(row.size());
        blurAcrossWith(VectorCode::Plain, row.data(), test.width, test.radius, average, plain.data());
        for (VectorCode const code : {VectorCode::Sse2, VectorCode::Avx2, VectorCode::Avx512}) {
            if (!vectorCodeRuns(code))
                continue;
            std::vector<std::uint8_t> vector(row.size() + kBytesPerPixel, 0xAB);
            blurAcrossWith(code, row.data(), test.width, test.radius, average, vector.data());
            EXPECT_EQ(std::vector<std::uint8_t>(vector.begin(), vector.end() - kBytesPerPixel), plain);
            EXPECT_EQ(vector.back(), 0xAB) << "written past the row";
        }
    }
}

TEST(BoxRows, AWhiteRowStaysWhiteAndAnEdgeSpreadsOverTheBox)
{
    // Four pixels, a white one at the left edge, averaged over three: the held edge counts twice.
    std::vector<std::uint8_t> row(4 * kBytesPerPixel, 0);
    for (int channel = 0; channel < kBytesPerPixel; ++channel)
        row[static_cast<std::size_t>(channel)] = 255;
    std::vector<std::uint8_t> out(row.size());
    blurAcross(row.data(), 4, 1, BoxAverage(3), out.data());
    EXPECT_EQ(out[0], 170); // (255 + 255 + 0) / 3
    EXPECT_EQ(out[4], 85);
    EXPECT_EQ(out[8], 0);
    std::vector<std::uint8_t> const white(4 * kBytesPerPixel, 255);
    blurAcross(white.data(), 4, 3, BoxAverage(7), out.data());
    EXPECT_EQ(out, white);
}

} // namespace
