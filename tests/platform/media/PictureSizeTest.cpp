#include "Zanvel/ClientAPI/Picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Zanvel::ClientAPI::ClaimedPictureSize;
using Zanvel::ClientAPI::PictureSize;

std::vector<std::uint8_t> bytesOf(std::string const& hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The sizes headers claim, read without decoding: every form of header the readers know, and
// headers cut short or of other kinds, which tell nothing.
TEST(ClaimedPictureSize, ReadsTheHeadersOfPngBmpAndJpeg)
{
    struct Case
    {
        char const* what;
        AVCodecID codec;
        std::string hex;
        std::optional<PictureSize> size;
    };
    std::string const png = "89504e470d0a1a0a0000000d49484452000001400000f000080200000000000000";
    std::string const bmpHeader = "424d000000000000000036000000";
    // Start of image, an APP0 segment, fill bytes, a restart marker, then a baseline frame.
    std::string const jpeg = "ffd8ffe000104a46494600010100000100010000ffffffd0ffc000110800f0014003012200021101031101";
    Case const cases[] = {
        {"PNG", AV_CODEC_ID_PNG, png, PictureSize{320, 61440}},
        {"PNG cut in its header", AV_CODEC_ID_PNG, png.substr(0, 40), std::nullopt},
        {"PNG without IHDR first", AV_CODEC_ID_PNG, "89504e470d0a1a0a0000000d49444154000001400000f000", std::nullopt},
        {"BMP stored bottom up", AV_CODEC_ID_BMP, bmpHeader + "2800000040010000f0000000", PictureSize{320, 240}},
        {"BMP stored top down", AV_CODEC_ID_BMP, bmpHeader + "280000004001000010ffffff", PictureSize{320, 240}},
        {"BMP of the oldest form", AV_CODEC_ID_BMP, bmpHeader + "0c0000004001f00001001800", PictureSize{320, 240}},
        {"BMP cut in its header", AV_CODEC_ID_BMP, bmpHeader + "28000000", std::nullopt},
        {"JPEG", AV_CODEC_ID_MJPEG, jpeg, PictureSize{320, 240}},
        {"JPEG cut in its frame header", AV_CODEC_ID_MJPEG, jpeg.substr(0, jpeg.size() - 24), std::nullopt},
        {"JPEG scan before any frame", AV_CODEC_ID_MJPEG, "ffd8ffda000c03010002110311003f00", std::nullopt},
        {"a codec without a reader", AV_CODEC_ID_GIF, "474946383961400100f000", std::nullopt},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> const bytes = bytesOf(c.hex);
        std::optional<PictureSize> const size = ClaimedPictureSize(c.codec, bytes.data(), bytes.size());
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_EQ(size->width, c.size->width);
            EXPECT_EQ(size->height, c.size->height);
        }
    }
}

} // namespace
