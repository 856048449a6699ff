/*
 * Feeds hand-written headers, given as hexadecimal text, to ClaimedPictureSize and JpegOrientation
 * and compares the answers. The bytes are passed as pointer and length, so no file or decoder
 * takes part. Each table mixes well-formed headers with cut or contradictory ones, for which the
 * expected answer is no size or, with one exception, an upright picture.
 */
#include "Zanvel/ClientAPI/Picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using Zanvel::ClientAPI::ClaimedPictureSize;
using Zanvel::ClientAPI::JpegOrientation;
using Zanvel::ClientAPI::Orientation;
using Zanvel::ClientAPI::PictureSize;

// Turns two digits at a time into a byte. An odd last digit is dropped, and text that is not
// hexadecimal makes std::stoi throw, so the tables must hold digits only.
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
    // After the signature, the chunk length and "IHDR" come width 00000140 = 320 and height
    // 0000f000 = 61440, four bytes each with the high byte first. A height this large needs more
    // than its lowest byte read correctly.
    std::string const png = "89504e470d0a1a0a0000000d49484452000001400000f000080200000000000000";
    std::string const bmpHeader = "424d000000000000000036000000";
    // Start of image, an APP0 segment, fill bytes, a restart marker, then a baseline frame.
    std::string const jpeg = "ffd8ffe000104a46494600010100000100010000ffffffd0ffc000110800f0014003012200021101031101";
    // The cuts fall between the two sides: 40 digits of the PNG are 20 bytes and end after the
    // width, and the JPEG without its last 12 bytes ends after the height. The BMP stored top down
    // has the height 10ffffff, which is -240 in little-endian order and must come out as 240. The
    // oldest BMP header has 12 bytes and stores its sides in 16 bits.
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
        // Fatal, because the comparison below reads both values once the first is known to exist.
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_EQ(size->width, c.size->width);
            EXPECT_EQ(size->height, c.size->height);
        }
    }
}

// A JPEG's start, an APP1 segment holding `exif` (its length counted from the bytes), and a
// frame header.
std::string jpegWithSegment(std::string const& exif)
{
    // Room for four hexadecimal digits and the terminating zero. The length of a JPEG segment
    // counts its own two bytes: a content of 32 bytes gives 34, written as 0022.
    char length[5];
    std::snprintf(length, sizeof length, "%04zx", exif.size() / 2 + 2);
    return "ffd8ffe1" + std::string(length) + exif + "ffc000110800f0014003012200021101031101";
}

// The orientation comes from the main picture's EXIF directory in either byte order, without a
// decode; damaged or misplaced entries leave the picture upright and are never read past.
TEST(JpegOrientation, ReadsTheExifEntryOfTheMainPicture)
{
    std::string const exif = "457869660000";
    // Byte order mark, the number 42 and the offset 8 of the first directory, counted from the
    // mark. The big-endian header below says the same with the bytes of each number reversed.
    std::string const little = "49492a0008000000";
    std::string const big = "4d4d002a00000008";
    struct Case
    {
        char const* what;
        std::string hex;
        Orientation orientation;
    };
    // A directory is a count of entries followed by entries of 12 bytes: tag, type, number of
    // values, value. In "120103000100000006000000" that is tag 0x0112, type 3 for a short, one
    // value, 6. The case with the length ffff is the exception among the damaged ones: its entry
    // lies wholly within the bytes at hand and is still used.
    Case const cases[] = {
        {"little-endian, turned right", jpegWithSegment(exif + little + "0100" "120103000100000006000000" "00000000"),
         Orientation::Clockwise},
        {"big-endian, turned left", jpegWithSegment(exif + big + "0001" "011200030000000100080000" "00000000"),
         Orientation::Counterclockwise},
        {"after another entry",
         jpegWithSegment(exif + little + "0200" "0f0102000100000000000000" "120103000100000003000000" "00000000"),
         Orientation::HalfTurn},
        {"transposed", jpegWithSegment(exif + little + "0100" "120103000100000005000000"), Orientation::Transposed},
        {"a value beyond 8", jpegWithSegment(exif + little + "0100" "120103000100000009000000"), Orientation::Upright},
        {"a value of 0", jpegWithSegment(exif + little + "0100" "120103000100000000000000"), Orientation::Upright},
        {"not a short", jpegWithSegment(exif + little + "0100" "120104000100000006000000"), Orientation::Upright},
        {"two values", jpegWithSegment(exif + little + "0100" "120103000200000006000600"), Orientation::Upright},
        {"the directory beyond the segment", jpegWithSegment(exif + "49492a00ffffff7f"), Orientation::Upright},
        {"more entries than the segment holds", jpegWithSegment(exif + little + "ffff" "0f0102000100000000000000"),
         Orientation::Upright},
        {"an entry cut short", jpegWithSegment(exif + little + "0100" "1201030001000000"), Orientation::Upright},
        {"no TIFF header", jpegWithSegment(exif + "00000000" "08000000"), Orientation::Upright},
        {"an APP1 segment of another kind",
         jpegWithSegment("687474703a2f2f" + little + "0100" "120103000100000006000000"), Orientation::Upright},
        {"a segment longer than the picture",
         "ffd8ffe1ffff" + exif + little + "0100" "120103000100000006000000", Orientation::Clockwise},
        {"EXIF after the frame header",
         "ffd8ffc000110800f0014003012200021101031101ffe1001e" + exif + little + "0100" "120103000100000006000000",
         Orientation::Upright},
        {"not a JPEG", "89504e470d0a1a0a", Orientation::Upright},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> const bytes = bytesOf(c.hex);
        EXPECT_EQ(JpegOrientation(bytes.data(), bytes.size()), c.orientation);
    }
}

} // namespace
