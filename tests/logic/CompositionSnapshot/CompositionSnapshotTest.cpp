/*
 * Checks how SnapshotReader::compositionSnapshot() turns one moment of a composition into an
 * image, using a real EngineVideo fed with solid-coloured streams. The fixture fills the
 * composition, the engine and the lookup tables, then gives the reader a callback that places the
 * pieces again, so a test can count that step or make it fail. Each piece has its own colour, so
 * one pixel tells which piece was on top. The later tests mark the engine dirty, destroy it or
 * make a read throw, and then look at the log, the engine's position and its lock.
 */
#include "SnapshotTestSupport.h"

#include "LogCapture.h"

#include "Composition/EngineVideo.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Composition/SnapshotReader.h"

#include "Zanvel/Proc/ProcException.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace SnapshotTest;
using Composition::CompositionSnapshotRequest;
using Composition::EngineVideo;
using Composition::Range;
using Composition::SnapshotReader;

using VideoRecord = Stream::Object<Media::Video, Zanvel::Proc::IStreamVideo>;

// A composition of 2000 ms with one video engine whose pieces the test lays out, as the
// stream provider would: a blue clip on the video track and a red overlay clip over its
// first second.
class CompositionSnapshotTest : public ::testing::Test
{
protected:
    CompositionSnapshotTest()
    {
        format.width = 64;
        format.height = 48;
        format.frameRateN = 25;
        format.frameRateD = 1;
        root.to = 2000;
        composition.range = &root;
        composition.video = &format;
        composition.ranges.insert(&root);
        output.source = &format;
        engine = std::make_unique<EngineVideo>(&output);
        engine->composition = &composition;
        engines.insert(&output, engine.get());

        // Both pieces must be registered before placeSlaves(), which walks engine->slaves and
        // looks up each stream in pieceStreams. This first placement leaves placements at 1, the
        // base from which the tests count.
        addPiece(video, 16, 0, 2000, solidStream(Qt::blue, 2000));
        addPiece(overlayClip, 32, 0, 1000, solidStream(Qt::red, 1000));
        placeSlaves(engine.get());
        engine->fixup();
    }

    // Enters a piece in all the tables that the placement and the reader work from. They hold the
    // address of the range, not a copy, so the range has to outlive its entries. Times are
    // milliseconds of the composition.
    void addPiece(Range& range, int level, long long from, long long to, VideoStreamPtr const& stream)
    {
        range.parent = &composition;
        range.level = level;
        range.from = from;
        range.to = to;
        composition.ranges.insert(&range);
        sources.insert(&range, &clipSource);
        pieceStreams[&range] = stream;
        // The slave keeps a raw pointer to its record. Holding the records by unique_ptr keeps
        // those addresses valid when the vector grows.
        slaveRecords.push_back(std::make_unique<VideoRecord>());
        engine->slaves.insert(from, Composition::VideoSlave{slaveRecords.back().get(), &range});
    }

    // What the provider's slave placement does.
    void placeSlaves(EngineVideo* target)
    {
        ++placements;
        // Handles of an earlier placement go first; otherwise the map would still refer to pieces
        // placed before this run.
        target->mappedSlaves.clear();
        for (Composition::VideoSlave const& slave : target->slaves)
        {
            // The level chooses the map the stream goes into, here 16 for the clip and 32 for the
            // overlay. A slave whose range has no entry in pieceStreams makes at() throw
            // std::out_of_range.
            auto const handle = target->level2map(slave.range->level)->PlaceStream(pieceStreams.at(slave.range));
            // Ranges count in milliseconds, streams in microseconds.
            handle->SetStart(slave.range->from * 1000);
            handle->SetZValue(slave.range->zValue);
            target->mappedSlaves.insert(slave.stream, handle);
        }
    }

    // The callback goes through placeSlaves(), so a placement asked for by the reader shows up in
    // placements.
    SnapshotReader reader(int waitLimitMs = SnapshotReader::maxWaitMs)
    {
        return SnapshotReader(agent, engines, sources, overlays, [this](EngineVideo* target) { placeSlaves(target); },
                              waitLimitMs);
    }

    // The reader hands out a raw pointer that the caller owns; wrapping it at once frees the image
    // even when an assertion leaves the test early.
    std::unique_ptr<Types::Image> snapshot(long long time, CompositionSnapshotRequest::Level level,
                                           std::set<Range const*> const& ranges = {})
    {
        return std::unique_ptr<Types::Image>(reader().compositionSnapshot(&format, time, level, ranges));
    }

    // The played output at `time`.
    QColor outputAt(long long time)
    {
        // Seeking takes two calls, the request and then DoSeek(), before Read() gives the frame at
        // the new place. This moves the engine, so tests compare the position before they call it.
        VideoStreamPtr const stream = engine->impl();
        stream->RequestSeek(time * 1000, nullptr);
        stream->DoSeek();
        boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = stream->Read();
        // An invalid colour equals none of the expected ones, so a missing frame fails the
        // comparison instead of crashing on a null pointer.
        if (!frame)
            return QColor();
        // The bytes lie in the order blue, green, red, alpha. The streams are of one colour, so
        // the first pixel is enough.
        std::uint8_t const* const pixel = frame->GetPlanes().data[0];
        return QColor(pixel[2], pixel[1], pixel[0], pixel[3]);
    }

    Message::Details::Agent agent{"SnapshotTestProvider"};
    Media::Video format;
    Range root;
    Range video;
    Range overlayClip;
    Composition::Object composition;
    VideoRecord output;
    std::unique_ptr<EngineVideo> engine;
    SnapshotReader::Engines engines;
    Composition::VideoAssembly::Sources sources;
    Composition::VideoAssembly::Overlays overlays;
    Media::Source<Media::Video> clipSource;
    std::map<Range const*, VideoStreamPtr> pieceStreams;
    std::vector<std::unique_ptr<VideoRecord>> slaveRecords;
    // Number of placeSlaves() runs, including the one in the constructor.
    int placements = 0;
};

// At 500 ms the red overlay covers the blue clip, so only Base, which stops below the overlay,
// shows blue. The level cast from 7 checks that such a value still gives the red picture.
TEST_F(CompositionSnapshotTest, EachLevelShowsItsPartOfTheChain)
{
    struct Case
    {
        CompositionSnapshotRequest::Level level;
        QColor colour;
    };
    for (Case const& scenario : {Case{CompositionSnapshotRequest::Base, Qt::blue}, Case{CompositionSnapshotRequest::Clips, Qt::red},
                                 Case{CompositionSnapshotRequest::Titles, Qt::red}, Case{CompositionSnapshotRequest::Output, Qt::red},
                                 Case{static_cast<CompositionSnapshotRequest::Level>(7), Qt::red}})
    {
        SCOPED_TRACE(scenario.level);
        std::unique_ptr<Types::Image> const image = snapshot(500, scenario.level);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), 64);
        EXPECT_EQ(colourAt(*image, 32, 24), scenario.colour);
    }
}

TEST_F(CompositionSnapshotTest, ShowsTheCompositionAtTheRequestedTime)
{
    // The overlay ends at 1000 ms, so 500 lies under it and 1500 past it, where only the blue clip
    // is left.
    std::unique_ptr<Types::Image> const early = snapshot(500, CompositionSnapshotRequest::Output);
    std::unique_ptr<Types::Image> const late = snapshot(1500, CompositionSnapshotRequest::Output);

    ASSERT_NE(early, nullptr);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(colourAt(*early, 32, 24), QColor(Qt::red));
    EXPECT_EQ(colourAt(*late, 32, 24), QColor(Qt::blue));
}

// Leaving an overlay clip out shows what lies under it; the played output keeps the clip.
TEST_F(CompositionSnapshotTest, LeftOutPieceIsMissingFromThePictureOnlyAndTheEngineIsLeftAsItWas)
{
    // Puts the engine at 1200 ms first. The snapshot is taken at 500 ms, so an equal position
    // afterwards shows that the reader sought back.
    VideoStreamPtr const stream = engine->impl();
    stream->RequestSeek(1200000, nullptr);
    stream->DoSeek();
    ASSERT_TRUE(stream->Read());
    long long const position = engine->upperMap->GetPosition();

    std::unique_ptr<Types::Image> const image = snapshot(500, CompositionSnapshotRequest::Clips, {&overlayClip});

    ASSERT_NE(image, nullptr);
    EXPECT_EQ(colourAt(*image, 32, 24), QColor(Qt::blue));
    // One run from the constructor and one that puts the overlay back make 2.
    EXPECT_EQ(placements, 2) << "the pieces were placed again once";
    EXPECT_EQ(engine->mappedSlaves.size(), 2);
    EXPECT_EQ(engine->upperMap->GetPosition(), position);
    // Unlock() throws when the lock is not held, which makes it a probe for a lock left behind.
    EXPECT_THROW(engine->lockableOutput->Unlock(), Zanvel::Proc::FilterException) << "the engine is unlocked";
    EXPECT_EQ(outputAt(500), QColor(Qt::red));
}

TEST_F(CompositionSnapshotTest, RangesWithoutAPieceOfTheirOwnLeaveThePiecesInPlace)
{
    // One range is unknown to the composition and the other is its root; neither has a slave in
    // the engine.
    Range unrelated;

    std::unique_ptr<Types::Image> const image = snapshot(500, CompositionSnapshotRequest::Output, {&unrelated, &root});

    ASSERT_NE(image, nullptr);
    EXPECT_EQ(colourAt(*image, 32, 24), QColor(Qt::red));
    EXPECT_EQ(placements, 1) << "nothing was dropped, so nothing is placed again";
}

TEST_F(CompositionSnapshotTest, NoFrameAtTheTimeIsLoggedAndAnsweredWithoutPicture)
{
    LogCapture capture;

    // The composition ends at 2000 ms, so there is nothing to read at 5000.
    EXPECT_EQ(snapshot(5000, CompositionSnapshotRequest::Output), nullptr);

    EXPECT_TRUE(logged(capture, "Can not read frame from engine's stream"));
}

TEST_F(CompositionSnapshotTest, OutputOfNoEngineIsAnsweredWithoutPictureOrLog)
{
    Media::Video stranger;
    LogCapture capture;

    EXPECT_EQ(reader().compositionSnapshot(&stranger, 500, CompositionSnapshotRequest::Output, {}), nullptr);
    EXPECT_EQ(reader().compositionSnapshot(nullptr, 500, CompositionSnapshotRequest::Output, {}), nullptr);
    // The engine is still in the table under its output; without a composition it must be passed
    // over all the same.
    engine->composition = nullptr;
    EXPECT_EQ(snapshot(500, CompositionSnapshotRequest::Output), nullptr) << "a detached engine is none";

    EXPECT_TRUE(capture.texts(google::GLOG_ERROR).empty());
}

// A pending rebuild runs while the snapshot waits; the picture shows its result.
TEST_F(CompositionSnapshotTest, WaitsForThePendingRebuild)
{
    // Setting the flag by hand plays a rebuild in progress. The timer fires in this thread, so it
    // can run only if the waiting snapshot lets events through.
    engine->dirty = true;
    QTimer::singleShot(20, [this] {
        pieceStreams[&overlayClip] = solidStream(Qt::green, 1000);
        engine->lock();
        placeSlaves(engine.get());
        engine->unlock();
        // Cleared last, because this flag is what the snapshot waits for; by then the green stream
        // is in place.
        engine->dirty = false;
    });

    std::unique_ptr<Types::Image> const image = snapshot(500, CompositionSnapshotRequest::Output);

    ASSERT_NE(image, nullptr);
    EXPECT_EQ(colourAt(*image, 32, 24), QColor(Qt::green));
}

// The engine may be destroyed while the snapshot waits for its rebuild; the snapshot must not
// touch it then.
TEST_F(CompositionSnapshotTest, EngineDestroyedDuringTheWaitIsNotTouched)
{
    engine->dirty = true;
    QTimer::singleShot(20, [this] {
        // The entry leaves the table before the engine dies, so the table holds no dangling
        // pointer and the reader can notice the loss by looking there.
        engines.remove(&output);
        engine.reset();
    });
    LogCapture capture;

    EXPECT_EQ(snapshot(500, CompositionSnapshotRequest::Output), nullptr);

    EXPECT_EQ(engine, nullptr);
    EXPECT_TRUE(logged(capture, "went away"));
}

TEST_F(CompositionSnapshotTest, EngineThatStaysDirtyEndsTheWaitAtItsLimit)
{
    // Nothing in this test clears the flag, so only the limit of 50 ms can end the wait.
    engine->dirty = true;
    LogCapture capture;

    EXPECT_EQ(reader(50).compositionSnapshot(&format, 500, CompositionSnapshotRequest::Output, {}), nullptr);

    EXPECT_TRUE(logged(capture, "Gave up waiting for the rebuild"));
    EXPECT_THROW(engine->lockableOutput->Unlock(), Zanvel::Proc::FilterException) << "never locked";
}

// A read that throws still puts the left-out piece back, seeks the output back and unlocks.
TEST_F(CompositionSnapshotTest, FailingReadStillRestoresTheEngine)
{
    boost::intrusive_ptr<ThrowingStream> const failing = new ThrowingStream(solidStream(Qt::blue, 2000));
    pieceStreams[&video] = failing;
    // The engine still holds the stream from the constructor; placing again brings in the failing
    // one and raises placements to 2.
    placeSlaves(engine.get());
    long long const position = engine->upperMap->GetPosition();
    // Armed after the setup, so that the throw falls into the snapshot's own read.
    failing->arm();
    LogCapture capture;

    EXPECT_EQ(snapshot(500, CompositionSnapshotRequest::Base, {&overlayClip}), nullptr);

    EXPECT_TRUE(logged(capture, "The disk went away"));
    // Constructor, the placement above and the restore after the failed read make 3.
    EXPECT_EQ(placements, 3);
    EXPECT_EQ(engine->mappedSlaves.size(), 2);
    EXPECT_EQ(engine->upperMap->GetPosition(), position);
    EXPECT_THROW(engine->lockableOutput->Unlock(), Zanvel::Proc::FilterException);
    EXPECT_EQ(outputAt(500), QColor(Qt::red));
}

// Putting the pieces back may fail too; that is logged, the picture stands and the engine is
// unlocked.
TEST_F(CompositionSnapshotTest, FailureWhilePuttingPiecesBackIsLoggedAndUnlocks)
{
    LogCapture capture;
    // This callback replaces placeSlaves(), so the overlay's return fails after the picture has
    // been read. The blue picture below shows that the late error does not discard it.
    SnapshotReader const failingReader(agent, engines, sources, overlays,
                                       [](EngineVideo*) { throw std::runtime_error("No memory for the pieces"); });

    std::unique_ptr<Types::Image> const image(
        failingReader.compositionSnapshot(&format, 500, CompositionSnapshotRequest::Clips, {&overlayClip}));

    ASSERT_NE(image, nullptr);
    EXPECT_EQ(colourAt(*image, 32, 24), QColor(Qt::blue));
    EXPECT_TRUE(logged(capture, "No memory for the pieces"));
    EXPECT_THROW(engine->lockableOutput->Unlock(), Zanvel::Proc::FilterException);
}

} // namespace
