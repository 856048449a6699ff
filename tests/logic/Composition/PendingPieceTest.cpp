// The piece that stands on a playback map for a clip whose stream comes later: what a reader on
// another thread gets before, while and after the clip stream is filled in.
#include "Composition/PendingPiece.h"

#include "Media/EmptyStream.h"
#include "Media/Audio.h"
#include "Media/Video.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

namespace {

using Piece = Composition::PendingPiece<Zanvel::Proc::IStreamVideo>;
using StreamPointer = boost::intrusive_ptr<Zanvel::Proc::IStreamVideo>;
using namespace std::chrono_literals;

long long constexpr lengthUs = 4000000;
// Must agree with the 25 frames a second set in blackOfWidth: 1000000 / 25 = 40000. The expected
// frame times are multiples of it.
long long constexpr frameUs = 40000;
// Long enough that a reader left waiting would hang the test.
auto constexpr untilWoken = std::chrono::hours(1);

// Black frames of 25 a second, told apart by their width.
StreamPointer blackOfWidth(int width)
{
    Media::Video format;
    format.width = width;
    format.height = 48;
    format.frameRateN = 25;
    format.frameRateD = 1;
    return EmptyStream::create(&format, lengthUs);
}

unsigned widthOf(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const& frame)
{
    // A missing frame counts as width 0, which is neither of the test widths, so the comparison
    // fails without dereferencing null.
    return frame ? frame->GetFrameInfo().width : 0;
}

class PendingPieceTest : public testing::Test
{
protected:
    // An empty `wait` sets no bound on how long a reader waits.
    boost::intrusive_ptr<Piece> makePiece(std::optional<std::chrono::milliseconds> wait)
    {
        return new Piece(blackOfWidth(standInWidth), wait);
    }

    // The two widths must differ, since the width is all that shows which stream a frame came
    // from.
    static int constexpr standInWidth = 64;
    static int constexpr clipWidth = 32;
};

// With a long bound and with none, as an export's pieces wait.
TEST_F(PendingPieceTest, AReaderWaitsForTheClipStreamAndGoesOnFromWhereTheStandInStood)
{
    using Wait = std::optional<std::chrono::milliseconds>;
    for (Wait const wait : {Wait(untilWoken), Wait()})
    {
        SCOPED_TRACE(wait ? "bounded" : "without a bound");
        boost::intrusive_ptr<Piece> const piece = makePiece(wait);
        EXPECT_FALSE(piece->isWanted());
        piece->RequestSeek(10 * frameUs, nullptr);
        piece->DoSeek();
        EXPECT_TRUE(piece->isWanted()) << "a seek asks for the clip stream";

        std::future<boost::intrusive_ptr<Zanvel::Proc::IDataVideo>> read =
            std::async(std::launch::async, [piece] { return piece->Read(); });
        EXPECT_EQ(read.wait_for(50ms), std::future_status::timeout) << "the reader waits for the clip stream";
        piece->fill(blackOfWidth(clipWidth));
        auto const frame = read.get();

        EXPECT_EQ(widthOf(frame), static_cast<unsigned>(clipWidth));
        EXPECT_EQ(frame->GetTime(), 10 * frameUs);
        EXPECT_EQ(piece->GetDuration(), lengthUs);
    }
}

TEST_F(PendingPieceTest, AfterItsWaitTheReaderGetsTheStandInUntilTheClipStreamComes)
{
    boost::intrusive_ptr<Piece> const piece = makePiece(1ms);
    // Calling get() at once finishes each read before the next begins, so the frames are taken in
    // order although every read has a new thread.
    auto readElsewhere = [piece] { return std::async(std::launch::async, [piece] { return piece->Read(); }).get(); };

    EXPECT_EQ(widthOf(readElsewhere()), static_cast<unsigned>(standInWidth));
    EXPECT_EQ(widthOf(readElsewhere()), static_cast<unsigned>(standInWidth));
    piece->fill(blackOfWidth(clipWidth));
    auto const frame = readElsewhere();
    EXPECT_EQ(widthOf(frame), static_cast<unsigned>(clipWidth));
    EXPECT_EQ(frame->GetTime(), 2 * frameUs) << "the clip stream goes on after the stand-in's frames";
}

// The thread that fills the piece would wait for itself.
TEST_F(PendingPieceTest, TheFillingThreadReadsTheStandInWithoutWaiting)
{
    boost::intrusive_ptr<Piece> const piece = makePiece(untilWoken);

    // With a bound of an hour, a wait here would show as a hanging test.
    EXPECT_EQ(widthOf(piece->Read()), static_cast<unsigned>(standInWidth));
    piece->fill(blackOfWidth(clipWidth));
    EXPECT_EQ(widthOf(piece->Read()), static_cast<unsigned>(clipWidth));
}

TEST_F(PendingPieceTest, TerminatingWakesAWaitingReaderAndEndsTheStream)
{
    boost::intrusive_ptr<Piece> const piece = makePiece(untilWoken);
    std::future<boost::intrusive_ptr<Zanvel::Proc::IDataVideo>> read =
        std::async(std::launch::async, [piece] { return piece->Read(); });
    EXPECT_EQ(read.wait_for(20ms), std::future_status::timeout);

    piece->Terminate();

    EXPECT_EQ(read.get(), nullptr);
    EXPECT_TRUE(piece->IsTerminated());
    // Held here so that its state can still be checked after the piece has been given it.
    StreamPointer const late = blackOfWidth(clipWidth);
    piece->fill(late);
    EXPECT_TRUE(late->IsTerminated()) << "a clip stream filled in after the end is ended too";
}

// Silence of the composition's output stands in for a clip's sound the same way.
TEST(PendingSoundPiece, TheClipStreamGoesOnFromWhereTheSilenceStood)
{
    auto const silenceAt = [](int sampleRate) {
        Media::Audio format;
        format.sampleRate = sampleRate;
        return EmptyStream::create(&format, lengthUs);
    };
    using SoundPiece = Composition::PendingPiece<Zanvel::Proc::IStreamAudio>;
    boost::intrusive_ptr<SoundPiece> const piece(new SoundPiece(silenceAt(44100), untilWoken));
    long long constexpr soughtUs = 1000000;
    piece->RequestSeek(soughtUs, nullptr);
    piece->DoSeek();
    EXPECT_TRUE(piece->isWanted());

    // Filled before the read starts, so this test covers the carried position and not the waking
    // of a reader.
    piece->fill(silenceAt(48000));
    auto const samples = std::async(std::launch::async, [piece] { return piece->Read(); }).get();

    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(samples->GetSampleInfo().sampleRate, 48000) << "the clip's sound is read, not the silence";
    // One second is a whole number of samples at either rate, so the time can be compared exactly.
    EXPECT_EQ(samples->GetTime(), soughtUs);
    EXPECT_EQ(piece->GetDuration(), lengthUs);
}

} // namespace
