#include "MediaProbe.h"
#include "SharedTestMedia.h"

#include "Zanvel/Core/DataOutputFF.h"
#include "Zanvel/Core/WavSizes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

using Zanvel::Core::DataOutputFF;
using Zanvel::Core::WavSizes;
using Bytes = std::string;

Bytes readBytes(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeBytes(std::string const& path, Bytes const& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::uint32_t sizeAt(Bytes const& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

void setSizeAt(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    std::memcpy(&bytes[offset], &value, sizeof value);
}

// Two seconds of 44.1 kHz stereo as FFmpeg writes them: an INFO list before the data chunk.
struct FfmpegWav
{
    Bytes bytes = readBytes(SharedTestMedia("tone_ffmpeg.wav"));
    std::size_t dataStart = bytes.find("data") + 8;
    std::uint32_t dataSize = sizeAt(bytes, dataStart - 4);
};

struct SizesCase
{
    char const* what;
    std::function<void(Bytes&, FfmpegWav const&)> damage;
    bool isWav;
    bool updated;
    // The bytes of sound that the data chunk holds afterwards, from the end of the original.
    std::uint32_t dataShortBy;
};

// Files as a writer cut short leaves them get the sizes of what they hold, cut to whole sample
// frames; a finished file and other files stay as they are.
TEST(WavSizes, FollowWhatTheFileHolds)
{
    FfmpegWav const original;
    ASSERT_EQ(original.dataStart, 78u) << "FFmpeg's INFO list moves the data chunk";
    auto const unwrittenSizes = [](Bytes& bytes, FfmpegWav const& wav) {
        setSizeAt(bytes, 4, 0xFFFFFFFF);
        setSizeAt(bytes, wav.dataStart - 4, 0xFFFFFFFF);
    };
    SizesCase const cases[] = {
        {"finished", [](Bytes&, FfmpegWav const&) {}, true, false, 0},
        {"sizes never written", unwrittenSizes, true, true, 0},
        {"sizes of an earlier moment",
         [](Bytes& bytes, FfmpegWav const& wav) {
             setSizeAt(bytes, 4, static_cast<std::uint32_t>(wav.dataStart - 8 + 4000));
             setSizeAt(bytes, wav.dataStart - 4, 4000);
         },
         true, true, 0},
        {"cut inside a sample frame",
         [&](Bytes& bytes, FfmpegWav const& wav) {
             unwrittenSizes(bytes, wav);
             bytes.resize(bytes.size() - 4 - 3);
         },
         true, true, 8},
        {"no sound yet",
         [&](Bytes& bytes, FfmpegWav const& wav) {
             unwrittenSizes(bytes, wav);
             bytes.resize(wav.dataStart);
         },
         true, true, original.dataSize},
        {"not a WAV file", [](Bytes& bytes, FfmpegWav const&) { bytes.replace(0, 4, "RIFX"); }, false, false, 0},
        {"a header cut before its data", [](Bytes& bytes, FfmpegWav const&) { bytes.resize(60); }, false, false, 0},
    };
    for (SizesCase const& c : cases)
    {
        QTemporaryDir folder;
        std::string const path = folder.filePath("Rec-1.wav").toStdString();
        Bytes damaged = original.bytes;
        c.damage(damaged, original);
        writeBytes(path, damaged);

        WavSizes::Outcome const outcome = WavSizes::Repair(path);
        EXPECT_EQ(outcome.isWav, c.isWav) << c.what;
        EXPECT_EQ(outcome.updated, c.updated) << c.what;
        Bytes const repaired = readBytes(path);
        if (!c.updated)
        {
            EXPECT_EQ(repaired, damaged) << c.what << ": left as it was";
            continue;
        }
        // The sound up to the last whole frame, under the sizes that cover it: for a file cut
        // at a frame's end, the very file FFmpeg wrote.
        std::uint32_t const expected = original.dataSize - c.dataShortBy;
        EXPECT_EQ(outcome.dataBytes, expected) << c.what;
        Bytes whole = original.bytes.substr(0, original.dataStart + expected);
        setSizeAt(whole, 4, static_cast<std::uint32_t>(whole.size() - 8));
        setSizeAt(whole, original.dataStart - 4, expected);
        EXPECT_EQ(repaired, whole) << c.what;
        EXPECT_FALSE(WavSizes::Repair(path).updated) << c.what << ": mended once";
    }
}

// The sweep at start finds the hidden files of outputs placed on commit by name, and no other.
TEST(PartialOutputNames, NameTheirTargetOnly)
{
    struct Case
    {
        std::string name;
        std::string target;
    } const cases[] = {
        {".holiday.mp4.part-a1B2c3", "holiday.mp4"},
        {".x.part-000000", "x"},
        {".Rec-1-2024.05.01-10.00.00.wav.part-Zz9yX8", "Rec-1-2024.05.01-10.00.00.wav"},
        {"holiday.mp4.part-a1B2c3", ""},
        {".holiday.mp4.part-a1B2c", ""},
        {".holiday.mp4.part-a1B2c3d", ""},
        {".holiday.mp4.part-a1B_c3", ""},
        {".holiday.mp4.Part-a1B2c3", ""},
        {".part-a1B2c3", ""},
        {"..part-a1B2c3", ""},
        {".holiday.mp4", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(DataOutputFF::PartialTarget(c.name), c.target) << c.name;

    QTemporaryDir folder;
    boost::intrusive_ptr<DataOutputFF> const output = DataOutputFF::Create(folder.filePath("holiday.mp4").toStdString());
    std::string const written = output->GetTemporaryPath();
    EXPECT_EQ(DataOutputFF::PartialTarget(written.substr(written.rfind('/') + 1)), "holiday.mp4");
}

} // namespace
