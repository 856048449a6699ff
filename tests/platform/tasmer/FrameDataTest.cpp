/*
 * Pins down what the video, audio and byte containers promise to code that reads and writes them
 * directly, along with the pixel format table and the exception they throw. One table of packed
 * formats drives both the mapping test and the fill test, so a format added there is covered by
 * both. Frames and blocks come from static create functions and are then read back through raw
 * pointers, with rows addressed by line size. Several tests hold two handles on one buffer,
 * because they check what the handles share (pixels, sample bytes) and what they keep apart
 * (times, sample ranges).
 */
#include "Zanvel/Proc/BgraFrames.h"
#include "Zanvel/Proc/BlobFF.h"
#include "Zanvel/Proc/DataAudioFF.h"
#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/PixFmtFF.h"
#include "Zanvel/Proc/ProcException.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/buffer.h>
}

#include <algorithm>
#include <array>
#include <set>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Zanvel::PixFmt;
using Zanvel::Proc::DataAudioFF;
using Zanvel::Proc::DataVideoFF;
using Zanvel::Proc::ProcException;
using Zanvel::Proc::VideoPlanes;

struct PackedFormat
{
    PixFmt format;
    AVPixelFormat ffmpeg;
    int pixelBytes;
    // Byte offsets of red, green, blue and alpha in a pixel; -1 where there is none.
    std::array<int, 4> offsets;
};

// RGB0 and BGR0 take four bytes a pixel yet have -1 for alpha, like RGB24: their last byte is
// padding, and its value is left unchecked.
std::vector<PackedFormat> const kPackedFormats = {
    {Zanvel::PIX_FMT_RGB24, AV_PIX_FMT_RGB24, 3, {0, 1, 2, -1}},
    {Zanvel::PIX_FMT_RGBA, AV_PIX_FMT_RGBA, 4, {0, 1, 2, 3}},
    {Zanvel::PIX_FMT_BGRA, AV_PIX_FMT_BGRA, 4, {2, 1, 0, 3}},
    {Zanvel::PIX_FMT_RGB0, AV_PIX_FMT_RGB0, 4, {0, 1, 2, -1}},
    {Zanvel::PIX_FMT_BGR0, AV_PIX_FMT_BGR0, 4, {2, 1, 0, -1}},
};

TEST(PixFmtTable, OurNumbersAreFixedAndMapToFFmpegByName)
{
    // Written as literal numbers, so that renumbering the enumeration fails here even when the
    // mapping functions are changed along with it.
    EXPECT_EQ(Zanvel::PIX_FMT_RGB24, 2);
    EXPECT_EQ(Zanvel::PIX_FMT_RGBA, 28);
    EXPECT_EQ(Zanvel::PIX_FMT_BGRA, 30);
    EXPECT_EQ(Zanvel::PIX_FMT_RGB0, 296);
    EXPECT_EQ(Zanvel::PIX_FMT_BGR0, 298);
    for (PackedFormat const& packed : kPackedFormats) {
        EXPECT_EQ(Zanvel::Proc::ToAVPixelFormat(packed.format), packed.ffmpeg);
        EXPECT_EQ(Zanvel::Proc::FromAVPixelFormat(packed.ffmpeg), packed.format);
    }
    // A format with no counterpart becomes the NONE of the other side, in both directions, rather
    // than an exception. NV12 is a real FFmpeg format; 12345 is no entry of the table above.
    EXPECT_EQ(Zanvel::Proc::FromAVPixelFormat(AV_PIX_FMT_NV12), Zanvel::PIX_FMT_NONE);
    EXPECT_EQ(Zanvel::Proc::ToAVPixelFormat(static_cast<PixFmt>(12345)), AV_PIX_FMT_NONE);
    EXPECT_EQ(Zanvel::Proc::PixFmtName(Zanvel::PIX_FMT_BGRA), "bgra");
}

TEST(DataVideoFF, FillPaintsEachFormatsBytesInItsOwnOrder)
{
    for (PackedFormat const& packed : kPackedFormats) {
        boost::intrusive_ptr<DataVideoFF> frame = DataVideoFF::Create(packed.format, 5, 3, 1, 1);
        EXPECT_EQ(frame->GetPixFmt(), packed.format);
        // Three rows from row 0. The zeros of the column pair stand for the full width, which the
        // check of the last pixel at row 2, column 4 confirms.
        frame->Fill(3, 0, 0, 0, 0x11, 0x22, 0x33, 0x44);
        // One row, row 1, and in it columns 2 and 3. Columns 1 and 4 of that row must keep the
        // first colour, so a range that is off by one on either side shows.
        frame->Fill(1, 1, 2, 2, 0xA1, 0xA2, 0xA3, 0xA4);

        VideoPlanes const planes = frame->GetPlanes();
        ASSERT_EQ(planes.count, 1);
        // A row may be longer than its pixels because of alignment, so the line size has a lower
        // bound here and not an exact value.
        EXPECT_GE(planes.lineSize[0], 5 * packed.pixelBytes);
        // Steps down by line size and across by pixel size. Stepping down by 5 * pixelBytes would
        // land in the wrong place as soon as rows are padded.
        auto pixelAt = [&](int row, int column) {
            return planes.data[0] + row * planes.lineSize[0] + column * packed.pixelBytes;
        };
        std::array<std::uint8_t, 4> const first = {0x11, 0x22, 0x33, 0x44};
        std::array<std::uint8_t, 4> const second = {0xA1, 0xA2, 0xA3, 0xA4};
        for (int component = 0; component < 4; ++component) {
            int const offset = packed.offsets[component];
            if (offset < 0)
                continue;
            EXPECT_EQ(pixelAt(2, 4)[offset], first[component]) << Zanvel::Proc::PixFmtName(packed.format);
            EXPECT_EQ(pixelAt(1, 1)[offset], first[component]) << Zanvel::Proc::PixFmtName(packed.format);
            EXPECT_EQ(pixelAt(1, 2)[offset], second[component]) << Zanvel::Proc::PixFmtName(packed.format);
            EXPECT_EQ(pixelAt(1, 3)[offset], second[component]) << Zanvel::Proc::PixFmtName(packed.format);
            EXPECT_EQ(pixelAt(1, 4)[offset], first[component]) << Zanvel::Proc::PixFmtName(packed.format);
        }
    }
}

TEST(DataVideoFF, RefusesImpossibleFramesAndFills)
{
    // The refused values are, in turn, no pixel format, a width of zero, a height one past the
    // limit and an aspect of zero. The other arguments stay valid, so each line tests one cause.
    EXPECT_THROW(DataVideoFF::Create(Zanvel::PIX_FMT_NONE, 4, 4, 1, 1), ProcException);
    EXPECT_THROW(DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, 0, 4, 1, 1), ProcException);
    EXPECT_THROW(DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, 4, DataVideoFF::kMaxSide + 1, 1, 1), ProcException);
    EXPECT_THROW(DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, 4, 4, 0, 1), ProcException);

    boost::intrusive_ptr<DataVideoFF> frame = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, 4, 4, 1, 1);
    // In a 4 x 4 frame these are five rows, a start at row 4 when the last is 3, and a column pair
    // of 2 and 3 that reaches to 5.
    EXPECT_THROW(frame->Fill(5, 0, 0, 0, 0, 0, 0, 0), ProcException);
    EXPECT_THROW(frame->Fill(1, 4, 0, 0, 0, 0, 0, 0), ProcException);
    EXPECT_THROW(frame->Fill(1, 0, 2, 3, 0, 0, 0, 0), ProcException);
    // A planar frame can be made, as the next test does; what is refused is painting it with one
    // packed colour.
    EXPECT_THROW(DataVideoFF::Create(Zanvel::PIX_FMT_YUV420P, 4, 4, 1, 1)->Fill(0, 0, 0, 0, 0, 0, 0, 0), ProcException)
        << "only packed RGB is filled";
}

TEST(DataVideoFF, CarriesSizeAspectAndTimes)
{
    boost::intrusive_ptr<DataVideoFF> frame = DataVideoFF::Create(Zanvel::PIX_FMT_YUV420P, 720, 576, 16, 15);
    Zanvel::Conf::FrameInfo const info = frame->GetFrameInfo();
    EXPECT_EQ(info.width, 720u);
    EXPECT_EQ(info.height, 576u);
    EXPECT_EQ(info.aspectX, 16u);
    EXPECT_EQ(info.aspectY, 15u);
    // YUV420P keeps luma and the two chroma parts in separate planes, unlike the single plane of
    // the packed formats.
    EXPECT_EQ(frame->GetPlanes().count, 3);
    EXPECT_EQ(frame->GetTime(), 0);
    frame->SetTime(40000);
    frame->SetDuration(20000);
    EXPECT_EQ(frame->GetTime(), 40000);
    EXPECT_EQ(frame->GetDuration(), 20000);
}

TEST(DataVideoFF, DuplicateSharesPixelsButNotTimesAndFillingItLeavesTheOriginal)
{
    boost::intrusive_ptr<DataVideoFF> frame = DataVideoFF::Create(Zanvel::PIX_FMT_RGBA, 2, 2, 1, 1);
    frame->Fill(0, 0, 0, 0, 1, 2, 3, 4);
    frame->SetTime(10);
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> copy = frame->Duplicate();
    // Equal addresses show that duplicating copies no pixels.
    EXPECT_EQ(copy->GetPlanes().data[0], frame->GetPlanes().data[0]);
    copy->SetTime(99);
    EXPECT_EQ(frame->GetTime(), 10);

    // Painting has to give the copy a buffer of its own first, so a plane pointer fetched before a
    // fill may no longer be this frame's. The planes are asked for again below for that reason.
    copy->Fill(0, 0, 0, 0, 9, 9, 9, 9);
    EXPECT_EQ(frame->GetPlanes().data[0][0], 1) << "a shared frame is copied before it is painted";
    EXPECT_EQ(copy->GetPlanes().data[0][0], 9);
}

TEST(DataVideoFF, FromAcceptsOnlyFramesInMainMemory)
{
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame = DataVideoFF::Create(Zanvel::PIX_FMT_RGB24, 2, 2, 1, 1);
    // Comparing addresses shows that the very same object comes back, seen as its concrete type,
    // and not a converted copy.
    EXPECT_EQ(&DataVideoFF::From(frame.get()), frame.get());
    EXPECT_THROW(DataVideoFF::From(nullptr), ProcException);
}

// Two channels of two bytes make four bytes per sample, the factor behind the byte counts in the
// audio tests.
Zanvel::Conf::SampleInfo stereoS16(int rate)
{
    return Zanvel::Conf::SampleInfo().Init(Zanvel::Conf::SAMPLE_FMT_S16, rate, Zanvel::Conf::CH_LAYOUT_STEREO);
}

// A BGRA frame of `width` x 2 whose bytes run through every value from `first` on, by `step`.
boost::intrusive_ptr<DataVideoFF> countingFrame(unsigned width, unsigned first, unsigned step)
{
    boost::intrusive_ptr<DataVideoFF> frame = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, width, 2, 1, 1);
    VideoPlanes const planes = frame->GetPlanes();
    // The counter runs on from one row to the next and is cut to its low byte when stored: from
    // 255 by 251 the bytes are 255, 250, 245. Odd steps visit all 256 values before repeating,
    // which takes 32 pixels over the two rows.
    unsigned value = first;
    for (unsigned row = 0; row < 2; ++row) {
        for (unsigned byte = 0; byte < width * 4; ++byte, value += step)
            planes.data[0][row * planes.lineSize[0] + byte] = static_cast<std::uint8_t>(value);
    }
    return frame;
}

// Rows are mixed sixteen bytes at a time and the rest byte by byte: at every width, each byte is
// the rounded mean of its two sources by the weight in 255ths, as exactly as in integers. The
// mixed frames come from a pool, yet none that is still held lends its pixels to another.
TEST(BgraFrames, DissolveGivesEachByteTheRoundedWeightedMeanAtEveryWidth)
{
    Zanvel::Proc::FramePool frames;
    // Holding the results keeps them from going back to the pool, so the pool has to supply a new
    // buffer for each mix.
    std::vector<boost::intrusive_ptr<DataVideoFF>> held;
    // In bytes these rows are 4, 12, 16, 20, 68 and 256 long: shorter than one group of sixteen,
    // exact multiples of it, and multiples with a rest of four.
    for (unsigned width : {1u, 3u, 4u, 5u, 17u, 64u}) {
        boost::intrusive_ptr<DataVideoFF> const from = countingFrame(width, 0, 37);
        boost::intrusive_ptr<DataVideoFF> const to = countingFrame(width, 255, 251);
        for (double weight : {0.0, 0.2, 0.5, 0.73, 1.0}) {
            SCOPED_TRACE(testing::Message() << width << " pixels wide, weight " << weight);
            boost::intrusive_ptr<DataVideoFF> const mixed = Zanvel::Proc::BgraFrames::Dissolve(*from, *to, weight, frames);
            held.push_back(mixed);
            // Rounded to the nearest 255th: 0.5 gives 127.5 and so 128, 0.73 gives 186.15 and so
            // 186.
            unsigned const toWeight = static_cast<unsigned>(std::lround(weight * 255));
            VideoPlanes const a = from->GetPlanes();
            VideoPlanes const b = to->GetPlanes();
            VideoPlanes const out = mixed->GetPlanes();
            for (unsigned row = 0; row < 2; ++row) {
                for (unsigned byte = 0; byte < width * 4; ++byte) {
                    unsigned const first = a.data[0][row * a.lineSize[0] + byte];
                    unsigned const second = b.data[0][row * b.lineSize[0] + byte];
                    // Adding 127 before dividing rounds to the nearest whole number. The first
                    // byte mixes 0 and 255; at weight 0.5 that is (255 * 128 + 127) / 255 = 128.
                    ASSERT_EQ(out.data[0][row * out.lineSize[0] + byte],
                              (first * (255 - toWeight) + second * toWeight + 127) / 255)
                        << "byte " << byte << " of row " << row << ", from " << first << " and " << second;
                }
            }
        }
    }
    std::set<std::uint8_t const*> pixels;
    for (boost::intrusive_ptr<DataVideoFF> const& frame : held)
        pixels.insert(frame->GetPlanes().data[0]);
    // Thirty mixes, six widths by five weights, must have thirty different pixel addresses; one
    // buffer lent twice makes the set smaller.
    EXPECT_EQ(pixels.size(), held.size());
}

TEST(DataAudioFF, SilenceHasItsByteCountAndKeepingSamplesMovesTheBlock)
{
    // At 1000 samples a second one sample lasts 1000 time units, so 100 samples last 100000: times
    // are in microseconds.
    boost::intrusive_ptr<DataAudioFF> block = DataAudioFF::CreateSilence(stereoS16(1000), 100);
    EXPECT_EQ(block->GetSampleCount(), 100);
    EXPECT_EQ(block->GetChannelCount(), 2);
    EXPECT_EQ(block->GetDuration(), 100000);
    // Kept from before the trim, so that its start can serve as the origin for the pointer check
    // below.
    boost::intrusive_ptr<Zanvel::IBlob> bytes = block->GetBuffer();
    ASSERT_EQ(bytes->GetSize(), 400u);
    EXPECT_TRUE(std::all_of(bytes->GetData(), bytes->GetData() + bytes->GetSize(), [](std::uint8_t b) { return b == 0; }));

    block->SetTime(5000);
    // Drops the first 10 samples and keeps 30. The time moves by 10 * 1000 to 15000, the size
    // becomes 30 * 4 = 120 bytes, and the data begins 10 * 4 = 40 bytes further into the same
    // memory, with nothing copied.
    block->KeepSamples(10, 30);
    EXPECT_EQ(block->GetTime(), 15000);
    EXPECT_EQ(block->GetDuration(), 30000);
    EXPECT_EQ(block->GetBuffer()->GetSize(), 120u);
    EXPECT_EQ(block->GetBuffer()->GetData(), bytes->GetData() + 40);
    // The range counts from what is kept now: 20 + 11 = 31 is past the 30 samples left, although
    // the first block had 100.
    EXPECT_THROW(block->KeepSamples(20, 11), ProcException);
    EXPECT_THROW(block->KeepSamples(-1, 1), ProcException);

    boost::intrusive_ptr<DataAudioFF> copy = block->Duplicate();
    copy->KeepSamples(0, 1);
    EXPECT_EQ(block->GetSampleCount(), 30) << "copies keep their own range";
}

TEST(DataAudioFF, SilenceOfUnsignedSamplesIsTheMiddleValue)
{
    boost::intrusive_ptr<DataAudioFF> block = DataAudioFF::CreateSilence(
        Zanvel::Conf::SampleInfo().Init(Zanvel::Conf::SAMPLE_FMT_U8, 8000, Zanvel::Conf::CH_LAYOUT_MONO), 8);
    // Unsigned eight-bit samples swing around 0x80, so zero bytes would be a full negative
    // deflection and not silence. Index 7 is the last of the eight one-byte samples.
    EXPECT_EQ(block->GetBuffer()->GetData()[7], 0x80);
    EXPECT_EQ(block->GetSampleInfo().sampleFormat, Zanvel::Conf::SAMPLE_FMT_U8);
    EXPECT_EQ(block->GetSampleInfo().channelLayout, Zanvel::Conf::CH_LAYOUT_MONO);
}

TEST(DataAudioFF, RefusesBlocksItCannotHold)
{
    EXPECT_THROW(DataAudioFF::CreateSilence(stereoS16(0), 10), ProcException);
    EXPECT_THROW(DataAudioFF::CreateSilence(stereoS16(44100), 0), ProcException);
    EXPECT_THROW(DataAudioFF::CreateSilence(stereoS16(44100), DataAudioFF::kMaxSamples + 1), ProcException);
    EXPECT_THROW(DataAudioFF::CreateSilence(Zanvel::Conf::SampleInfo().Init(Zanvel::Conf::SAMPLE_FMT_FLTP, 44100,
                                                                            Zanvel::Conf::CH_LAYOUT_STEREO),
                                            10),
                 ProcException)
        << "blocks are interleaved";
    EXPECT_THROW(DataAudioFF::CreateSilence(Zanvel::Conf::SampleInfo().Init(Zanvel::Conf::SAMPLE_FMT_S16, 44100,
                                                                            Zanvel::Conf::CH_LAYOUT_UNKNOWN),
                                            10),
                 ProcException);
}

TEST(BlobFF, CreateGivesZeroedBytesAndShareStaysInsideItsBuffer)
{
    boost::intrusive_ptr<Zanvel::Proc::BlobFF> blob = Zanvel::Proc::BlobFF::Create(16);
    ASSERT_EQ(blob->GetSize(), 16u);
    EXPECT_TRUE(std::all_of(blob->GetData(), blob->GetData() + 16, [](std::uint8_t b) { return b == 0; }));

    AVBufferRef* buffer = av_buffer_alloc(8);
    ASSERT_TRUE(buffer);
    // Shares bytes 2 to 5 of the eight without copying them.
    boost::intrusive_ptr<Zanvel::Proc::BlobFF> part = Zanvel::Proc::BlobFF::Share(*buffer, buffer->data + 2, 4);
    // Gives up the test's own reference at once, so the write below depends on the reference that
    // the blob took for itself.
    av_buffer_unref(&buffer);
    part->GetData()[3] = 7; // the blob keeps the buffer alive
    EXPECT_EQ(part->GetSize(), 4u);

    AVBufferRef* other = av_buffer_alloc(8);
    // Four bytes from offset 6 would end at 10, past the buffer's 8. The refused share leaves the
    // test's reference in place, which is why it is still released afterwards.
    EXPECT_THROW(Zanvel::Proc::BlobFF::Share(*other, other->data + 6, 4), ProcException);
    av_buffer_unref(&other);
}

TEST(ProcException, CarriesDescriptionMethodAndCallStack)
{
    try {
        DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, 0, 0, 1, 1);
        FAIL() << "a frame of no pixels was made";
    } catch (Zanvel::Exception const& error) {
        EXPECT_EQ(error.description(), "Cannot create a frame of 0x0 pixels");
        // The exception names the function that found the fault, which lies below the Create
        // called here.
        EXPECT_NE(error.method().find("Allocate"), std::string::npos) << error.method();
        EXPECT_FALSE(error.callStack().empty());
        // Caught by its base type; the cast of a pointer gives null for another type, so a wrong
        // class fails the check instead of throwing.
        EXPECT_TRUE(dynamic_cast<ProcException const*>(&error));
    }
}

} // namespace
