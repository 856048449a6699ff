/*
 * Tests the engines' own rules with black or silent streams: which map a level lies on, where
 * clips collide or leave holes, what a rebuild adds, and how locks are taken and given back. The
 * fixture holds a video engine of 9000 ms at 25 frames per second. Some tests call single steps
 * after placing the pieces, others run a full rebuild and inspect its result. The lock tests use a
 * second thread, or locks that note their calls, to see what is still held. Ranges are in
 * milliseconds, stream times in microseconds.
 */
#include "EngineTestSupport.h"

#include "Composition/EngineLockSequence.h"

#include "Media/SourceController.h"

#include "Zanvel/RefCountImpl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Composition::EngineAudio;
using Composition::EngineVideo;
using testing::ElementsAre;
using testing::Pair;

class VideoEngine : public testing::Test
{
protected:
    VideoEngine()
    {
        setup.format.width = 160;
        setup.format.height = 120;
        setup.format.frameRateN = 25;
        setup.format.frameRateD = 1;
        // The format has to be complete before this line, since the constructor refuses an output
        // without a positive frame rate.
        engine = std::make_unique<EngineVideo>(&setup.output);
        engine->composition = &setup.composition;
    }

    // A black clip of `level` from `from` to `to` ms.
    Composition::VideoSlave addPiece(long long from, long long to, int level = kVideoLevel)
    {
        // The stream length is given in microseconds and the source span in milliseconds, so the
        // two agree only with the factor of 1000.
        return setup.addSlave(*engine, setup.addRange(from, to, level),
                              EmptyStream::create(&setup.format, (to - from) * 1000), 0, to - from);
    }

    Media::SourceController controller;
    VideoSetup setup{9000};
    std::unique_ptr<EngineVideo> engine;
};

// Ranges as {from, to} pairs, for readable expectations.
std::vector<std::pair<long long, long long>> spans(QList<Composition::Range> const& ranges)
{
    std::vector<std::pair<long long, long long>> result;
    for (Composition::Range const& range : ranges)
        result.emplace_back(range.from, range.to);
    return result;
}

TEST(EngineLevels, OverlayClipsAloneLieOnTheUpperVideoMapAndOnlyVideoSoundHasAnAudioMapOfItsOwn)
{
    VideoSetup video(1000);
    EngineVideo videoEngine(&video.output);
    EXPECT_EQ(videoEngine.level2map(16), videoEngine.baseMap);
    EXPECT_EQ(videoEngine.level2map(80), videoEngine.baseMap);
    EXPECT_EQ(videoEngine.level2map(32), videoEngine.upperMap);
    EXPECT_NE(videoEngine.baseMap, videoEngine.upperMap);

    AudioSetup audio(1000);
    EngineAudio audioEngine(&audio.output);
    // Audio maps are made on first request by level2map(), so none exist yet. The three levels
    // asked for below leave only two, because 64 and 96 share one.
    EXPECT_TRUE(audioEngine.levelMaps.isEmpty());
    auto const shared = audioEngine.level2map(64);
    EXPECT_EQ(audioEngine.level2map(96), shared);
    EXPECT_NE(audioEngine.level2map(48), shared);
    EXPECT_EQ(audioEngine.levelMaps.keys(), (QList<int>{EngineAudio::sharedMapKey, 48}));
}

TEST_F(VideoEngine, OverlappingNeighboursCollideUntilTheEarlierPlacedStreamEnds)
{
    Composition::VideoSlave const first = addPiece(0, 5000);
    addPiece(4000, 9000);
    placeEmptyPieces(*engine);

    auto const collisions = engine->findCollisions(kVideoLevel);
    // The collision begins where the later piece starts and ends where the earlier stream ends,
    // here 4000 to 5000 ms. It is paired with the range of the earlier piece.
    ASSERT_EQ(collisions.size(), 1);
    EXPECT_EQ(collisions.front().first.from, 4000);
    EXPECT_EQ(collisions.front().first.to, 5000);
    EXPECT_EQ(collisions.front().first.level, kVideoLevel);
    // The collision range is a computed value and not a member of the composition, so it has no
    // parent.
    EXPECT_EQ(collisions.front().first.parent, nullptr);
    EXPECT_EQ(collisions.front().second, first.range);
    EXPECT_TRUE(engine->findCollisions(80).isEmpty());
}

TEST_F(VideoEngine, OnlyNeighboursInStartOrderAreCompared)
{
    // The third piece overlaps the first one only.
    addPiece(0, 5000);
    addPiece(1000, 2000);
    addPiece(3000, 6000);
    placeEmptyPieces(*engine);

    // The first pair ends where the first piece ends; the second and third do not overlap.
    auto const collisions = engine->findCollisions(kVideoLevel);
    // Only the first and second piece form a colliding pair. The span reaches to 5000 ms although
    // the second piece ends at 2000 ms, and the overlap of the first and third gets no entry of
    // its own.
    ASSERT_EQ(collisions.size(), 1);
    EXPECT_EQ(collisions.front().first.from, 1000);
    EXPECT_EQ(collisions.front().first.to, 5000);
}

TEST_F(VideoEngine, AnEarlierStreamBuiltShorterThanTheOverlapGivesNoCollision)
{
    addPiece(0, 5000);
    addPiece(4000, 9000);
    // The ranges still overlap from 4000 to 5000 ms, but the end of a collision is taken from the
    // stream actually placed. An end at 3000 ms lies before the start at 4000 ms, so nothing is
    // reported.
    placeSlaves(*engine, [this](Composition::VideoSlave const& slave) {
        // The first piece's stream ends at 3000 ms, before the second piece starts.
        return engine->createEmptyStream(slave.range->from == 0 ? 3000000 : 5000000);
    });

    EXPECT_TRUE(engine->findCollisions(kVideoLevel).isEmpty());
}

TEST_F(VideoEngine, APieceWhoseStreamCouldNotBePreparedIsSkippedAndMakesTheBuildIncomplete)
{
    addPiece(0, 5000);
    Composition::VideoSlave const missing = addPiece(4000, 9000);
    // A null stream from the callback stands for a piece that could not be prepared. The piece is
    // recognised by the stream it was added with.
    placeSlaves(*engine, [this, &missing](Composition::VideoSlave const& slave) {
        return slave.stream == missing.stream ? nullptr : engine->createEmptyStream(5000000);
    });
    EXPECT_FALSE(engine->isComplete());
    EXPECT_TRUE(engine->findCollisions(kVideoLevel).isEmpty());

    // The same when the missing piece comes first and would be the earlier one of the pair.
    placeSlaves(*engine, [this, &missing](Composition::VideoSlave const& slave) {
        return slave.stream != missing.stream ? nullptr : engine->createEmptyStream(5000000);
    });
    EXPECT_FALSE(engine->isComplete());
    EXPECT_TRUE(engine->findCollisions(kVideoLevel).isEmpty());

    // Placing all pieces again makes the build complete, so an earlier failure does not stick to
    // the engine.
    placeEmptyPieces(*engine);
    EXPECT_TRUE(engine->isComplete());
}

TEST_F(VideoEngine, HolesAreTheGapsOfOneLevelUpToTheRootEnd)
{
    // `pieces` and `holes` are in milliseconds. In the second case the pieces 0 to 2000 and 1000
    // to 3000 overlap, so the first hole starts at 3000, the furthest end so far, and it closes at
    // 4000 where the next piece begins.
    struct Case
    {
        long long rootEnd;
        std::vector<std::pair<long long, long long>> pieces;
        std::vector<std::pair<long long, long long>> holes;
    };
    std::vector<Case> const cases = {
        {5000, {{1000, 3000}}, {{0, 1000}, {3000, 5000}}},
        {5000, {{0, 2000}, {1000, 3000}, {4000, 5000}}, {{3000, 4000}}},
        {5000, {}, {{0, 5000}}},
        {0, {}, {}},
        // A piece that reaches past the end leaves no tail.
        {5000, {{1000, 6000}}, {{0, 1000}}},
    };
    for (Case const& test : cases) {
        VideoSetup composition(test.rootEnd);
        EngineVideo levelEngine(&composition.output);
        levelEngine.composition = &composition.composition;
        // Null streams will do, because holes are found from the ranges and nothing is placed
        // here.
        for (auto const& piece : test.pieces)
            composition.addSlave(levelEngine, composition.addRange(piece.first, piece.second, kVideoLevel), nullptr, 0, 0);
        // A piece of another level covers the whole length. It must not close the holes of the
        // tested level, even though both levels are on the base map.
        composition.addSlave(levelEngine, composition.addRange(0, test.rootEnd, 80), nullptr, 0, 0);

        EXPECT_EQ(spans(levelEngine.findHoles(kVideoLevel)), test.holes) << "root end " << test.rootEnd;
        for (Composition::Range const& hole : levelEngine.findHoles(kVideoLevel)) {
            EXPECT_EQ(hole.level, kVideoLevel);
            EXPECT_EQ(hole.zValue, 0);
            EXPECT_EQ(hole.parent, nullptr);
        }
    }
}

TEST_F(VideoEngine, ACompositionOfLengthZeroGetsNoFixup)
{
    // The root ends at 0, so there is no span to fill or blend. The fixture's own engine is not
    // used.
    VideoSetup empty(0);
    EngineVideo emptyEngine(&empty.output);
    emptyEngine.composition = &empty.composition;
    emptyEngine.lock();
    emptyEngine.fixup();
    emptyEngine.unlock();
    EXPECT_TRUE(emptyEngine.extraStreams.isEmpty());
    EXPECT_TRUE(emptyEngine.mappedEffects.isEmpty());
    EXPECT_EQ(emptyEngine.upperMap->GetDuration(), 0);
}

TEST_F(VideoEngine, OverlayClipsAloneGetABlackBaseOfTheFullLength)
{
    // No clip lies on the base level, so the rebuild has to supply the picture that is seen around
    // the overlay.
    addPiece(2000, 3000, EngineVideo::overlayLevel);
    rebuildVideo(*engine, setup.sources);

    // The black base, and the base map inside the upper map; the blender where the overlay
    // clip lies.
    ASSERT_EQ(engine->extraStreams.size(), 2);
    // The base is stretched to the full 9000 ms, while the blender is limited to the 1000 ms in
    // which there is something to blend.
    EXPECT_EQ(engine->baseMap->GetDuration(), 9000000);
    ASSERT_EQ(engine->mappedEffects.size(), 1);
    EXPECT_EQ(engine->mappedEffects.front()->GetStart(), 2000000);
    EXPECT_EQ(engine->mappedEffects.front()->GetEnd(), 3000000);
    EXPECT_EQ(engine->impl()->GetDuration(), 9000000);
}

TEST_F(VideoEngine, OverlappingOverlayClipsShareOneBlenderWindowWithinTheLength)
{
    addPiece(1000, 3000, EngineVideo::overlayLevel);
    addPiece(2000, 4000, EngineVideo::overlayLevel);
    // It reaches 500 ms past the end of the composition, so its window is cut at 9000 ms. The two
    // pieces before it overlap and are joined into one window from 1000 to 4000 ms.
    addPiece(6000, 9500, EngineVideo::overlayLevel);
    rebuildVideo(*engine, setup.sources);

    std::vector<std::pair<long long, long long>> windows;
    for (auto const& effect : engine->mappedEffects)
        windows.emplace_back(effect->GetStart(), effect->GetEnd());
    using Windows = std::vector<std::pair<long long, long long>>;
    EXPECT_EQ(windows, (Windows{{1000000, 4000000}, {6000000, 9000000}}));
}

TEST_F(VideoEngine, TheOutputDescribesTheAssembledFramesAndTheOutputRate)
{
    addPiece(0, 9000);
    rebuildVideo(*engine, setup.sources);
    auto const described = engine->impl()->GetFormatCodec();
    ASSERT_TRUE(described);
    EXPECT_EQ(described->GetFrameInfo().width, 160u);
    EXPECT_EQ(described->GetFrameInfo().height, 120u);

    // A new output rate renews the chain at the next rebuild.
    auto const before = engine->impl();
    // Doubling the rate from 25 to 50 halves the frame length from 40000 to 20000 microseconds,
    // which the first frame must show.
    setup.format.frameRateN = 50;
    rebuildVideo(*engine, setup.sources);
    EXPECT_NE(engine->impl(), before);
    engine->impl()->RequestSeek(0, nullptr);
    engine->impl()->DoSeek();
    auto const first = engine->impl()->Read();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetDuration(), 20000);
}

// Whether another thread gets into `stream`; a lock left held would keep it waiting for good.
bool openToOtherThreads(boost::intrusive_ptr<Zanvel::Proc::IStream> const& stream)
{
    // The promise is shared with the thread because this function may return before the thread
    // gets through.
    auto const entered = std::make_shared<std::promise<void>>();
    std::future<void> const done = entered->get_future();
    // The thread is detached: joining a thread that waits for a lock would hang the test instead
    // of failing it. It holds its own references to the stream and the promise, so both outlive
    // the wait.
    std::thread([stream, entered] {
        stream->GetDuration();
        entered->set_value();
    }).detach();
    return done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
}

TEST_F(VideoEngine, ARebuildThatRenewsTheChainLeavesNothingLocked)
{
    addPiece(0, 9000);
    // The chain from before the rebuild is kept, because it was locked when the rebuild replaced
    // it and must be unlocked as well.
    auto const first = engine->impl();
    rebuildVideo(*engine, setup.sources);
    // Without a renewed chain the test would say nothing about the replaced one, so it stops here.
    ASSERT_NE(engine->impl(), first);
    EXPECT_TRUE(openToOtherThreads(engine->impl()));
    EXPECT_TRUE(openToOtherThreads(first));
    EXPECT_TRUE(openToOtherThreads(engine->upperMap));
    EXPECT_TRUE(openToOtherThreads(engine->baseMap));
}

TEST_F(VideoEngine, AFailingStepOfARebuildLeavesNothingLocked)
{
    addPiece(0, 9000);
    // A format the black pieces cannot be made in: filling the holes throws.
    setup.format.frameRateD = 0;
    // The exception leaves the rebuild halfway, so the locks can be free afterwards only if
    // unwinding gives them back.
    EXPECT_ANY_THROW(rebuildVideo(*engine, setup.sources));
    EXPECT_TRUE(openToOtherThreads(engine->impl()));
    EXPECT_TRUE(openToOtherThreads(engine->upperMap));
    EXPECT_TRUE(openToOtherThreads(engine->baseMap));
}

TEST(EngineOutputFormat, AVideoEngineNeedsAnOutputFormatWithAPositiveRate)
{
    VideoSetup setup(1000);
    // Both refusals are tested, first an output without any format and then a format whose rate is
    // zero.
    setup.output.source = nullptr;
    EXPECT_THROW(EngineVideo{&setup.output}, std::invalid_argument);
    setup.output.source = &setup.format;
    setup.format.frameRateN = 0;
    EXPECT_THROW(EngineVideo{&setup.output}, std::invalid_argument);
    setup.format.frameRateN = 60000;
    setup.format.frameRateD = 2002;
    // A rational is kept in lowest terms: 60000 / 2002 divided by 2 on both sides gives 30000 /
    // 1001.
    EXPECT_EQ(EngineVideo::frameRateOf(setup.format), boost::rational<long long>(30000, 1001));
}

TEST(AudioEngineOutput, WithoutPiecesTheOutputIsSilenceOfTheRootLength)
{
    AudioSetup setup(3000);
    EngineAudio engine(&setup.output);
    engine.composition = &setup.composition;
    // No rebuild is run. Asking for the output is enough to get silence of the root's 3000 ms.
    auto const output = engine.impl();
    EXPECT_EQ(output->GetDuration(), 3000000);
    EXPECT_EQ(engine.lastMixer, output);
    ASSERT_TRUE(output->Read());

    // Of length 0 it stays empty, and is never published.
    setup.root.to = 0;
    // The root's length is looked at again on this call, so shortening it after the first one
    // takes effect.
    EXPECT_EQ(engine.impl()->GetDuration(), 0);
}

TEST(AudioEngineOutput, MapsMadeWhileLockedAreLockedAtOnceAndUnlockedWithTheEngine)
{
    AudioSetup setup(3000);
    EngineAudio engine(&setup.output);
    engine.composition = &setup.composition;
    engine.lock();
    // The map is first asked for between lock() and unlock(), so it did not exist when the engine
    // took its locks.
    auto const made = engine.level2map(96);
    EXPECT_TRUE(engine.locked);
    // Unlocking a map that this thread does not hold throws.
    EXPECT_NO_THROW(engine.unlock());
    EXPECT_FALSE(engine.locked);
    EXPECT_TRUE(openToOtherThreads(made));
}

// A lock whose Lock() can be made to throw, noting what happens to it.
class NotingLock : public Zanvel::RefCounted<Zanvel::Proc::ILockable>
{
public:
    NotingLock(std::string name, std::vector<std::string>& log, bool fails)
        : name_(std::move(name))
        , log_(log)
        , fails_(fails)
    {
    }

    void Lock() override
    {
        // The failure comes before the entry is written, so a lock that was not taken leaves no
        // trace in the log.
        if (fails_)
            throw std::runtime_error("cannot lock " + name_);
        log_.push_back("lock " + name_);
    }

    void Unlock() override { log_.push_back("unlock " + name_); }

private:
    std::string name_;
    // Held by reference so that several locks write into one log and their order can be compared.
    // The log has to outlive them.
    std::vector<std::string>& log_;
    bool fails_;
};

TEST(EngineLockSequence, AFailingLockGivesBackTheLocksTakenBeforeItLastFirst)
{
    std::vector<std::string> log;
    boost::intrusive_ptr<NotingLock> const output(new NotingLock("output", log, false));
    boost::intrusive_ptr<NotingLock> const upper(new NotingLock("upper", log, false));
    boost::intrusive_ptr<NotingLock> const base(new NotingLock("base", log, true));
    // The sequence lives inside the lambda, so the exception from the third lock destroys it
    // before commit() is reached. Its destructor then unlocks what was taken, upper before output,
    // and leaves out the base that never got locked.
    auto const lockAll = [&] {
        Composition::EngineLockSequence sequence;
        sequence.lock(*output);
        sequence.lock(*upper);
        sequence.lock(*base);
        sequence.commit();
    };
    EXPECT_THROW(lockAll(), std::runtime_error);
    EXPECT_THAT(log, ElementsAre("lock output", "lock upper", "unlock upper", "unlock output"));

    log.clear();
    {
        Composition::EngineLockSequence sequence;
        sequence.lock(*output);
        // After commit() the destructor leaves the lock held, so the log shows no unlock once the
        // scope has ended.
        sequence.commit();
    }
    EXPECT_THAT(log, ElementsAre("lock output"));
}

} // namespace
