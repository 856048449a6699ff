/*
 * Runs a composition controller against track providers living in the test and checks when output
 * streams are published, withdrawn, rebuilt or left alone. A test edits a timeline through
 * CompositionBuilder, a consumer requests the stream of one output, and pumpUntil waits until the
 * consumer's record shows the expected state. The record's version tells a rebuilt stream from the
 * old one: it is 0 before the first stream, 1 with it, and one more for each rebuild. The
 * providers' request and removal counts show whether a decoded stream was kept or replaced. Where
 * a test claims that nothing more happens, settle() comes before the check.
 */
#include "StreamTestSupport.h"

#include "LogCapture.h"

#include "Composition/Controller.h"
#include "Composition/Marker.h"
#include "Connection/RawObject.h"
#include "Connection/Synchronizer.h"
#include "Media/SourceController.h"
#include "Message/Subscriber.h"
#include "Transition/Object.h"
#include "Types/Image.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace {

using namespace StreamTest;

using VideoTracks = TrackProvider<Media::Video, Zanvel::Proc::IStreamVideo>;
using AudioTracks = TrackProvider<Media::Audio, Zanvel::Proc::IStreamAudio>;

// Levels given to the ranges that carry a video or an audio clip; the level 80 further down is
// used for ranges with nothing connected.
int constexpr videoLevel = 16;
int constexpr audioLevel = 48;

// Counts the commits of the providers' transition tables: every sync that declares or
// withdraws ranges commits each of them once.
class TransitionTableCommits
    : public Message::Subscriber<Message::Types::Add<Connection::RawObject>,
                                 Message::Types::Change<Connection::RawObject>>
{
public:
    // Agent is initialized here although it is no direct base: it is a virtual base, which the
    // most derived class has to construct.
    TransitionTableCommits()
        : Message::Details::Agent("TransitionTableCommits")
    {
        // A null target subscribes to the records of every participant, so count() must pick out
        // the transition tables.
        subscribe(static_cast<Connection::RawObject const*>(nullptr));
    }

    // A table's first declaration arrives as an Add and later ones as a Change, so both are
    // counted alike.
    void notify(Message::Types::Add<Connection::RawObject> const& request) override
    {
        count(*request.object);
    }

    void notify(Message::Types::Change<Connection::RawObject> const& request) override
    {
        count(*request.value);
    }

    // Counts from construction on; a test that wants to leave out the first build creates the
    // counter after it.
    int commits = 0;

private:
    void count(Connection::RawObject const& table)
    {
        // targetType may be null, so it is tested before the type_info behind it is compared.
        if (table.targetType != nullptr && *table.targetType == typeid(Transition::Object))
            ++commits;
    }
};

// Counts the preview images announced for one range.
class RangeImages : public Connection::View<Composition::Range, Types::Image>
{
public:
    explicit RangeImages(Composition::Range const* range)
        : Message::Details::Agent("RangeImages")
    {
        addSource(range);
    }

    // Goes up with each announcement, not each distinct image, so a repeated preview for the same
    // range shows as 2.
    int announced = 0;

protected:
    void connectionAdded(Composition::Range const*, Types::Image const* image) override
    {
        if (image != nullptr)
            ++announced;
    }
};

// A timeline's composition of 3 s under a running controller, with track providers that
// answer the slaves' requests at once.
class CompositionStreams : public testing::Test
{
protected:
    CompositionStreams()
    {
        // Both video tracks have the same size, so a test that replaces one with the other changes
        // the source but not the picture size.
        videoTrack.width = 64;
        videoTrack.height = 48;
        otherVideoTrack.width = 64;
        otherVideoTrack.height = 48;
        videoTracks.serve(&videoTrack);
        videoTracks.serve(&otherVideoTrack);
        audioTracks.serve(&audioTrack);
    }

    // Members are destroyed in reverse order: the clips and the timeline go before the controller,
    // the providers before the tracks they serve, and the synchronizer last.
    Connection::Synchronizer synchronizer;
    // Held by pointer so that a test can take it away and put a new one in place while the
    // composition controller keeps running.
    std::unique_ptr<Media::SourceController> sourceController = std::make_unique<Media::SourceController>();
    Media::Video videoTrack;
    Media::Video otherVideoTrack;
    Media::Audio audioTrack;
    VideoTracks videoTracks;
    AudioTracks audioTracks;
    Composition::Controller controller;
    CompositionBuilder timeline{3000, false};
    Media::Source<Media::Video> videoClip = clipOf(&videoTrack, 3000);
    Media::Source<Media::Audio> audioClip = clipOf(&audioTrack, 3000);
};

// What differs between the two kinds of output in the hand-shake tests.
struct VideoOutput
{
    using Consumer = VideoConsumer;
    static int constexpr level = videoLevel;

    // Takes the builder as an argument instead of using the fixture's own, so that a test can ask
    // for the output of another composition, such as the empty one.
    static Media::Video const* output(CompositionStreams&, CompositionBuilder& timeline)
    {
        return &timeline.video;
    }
};

struct AudioOutput
{
    using Consumer = AudioConsumer;
    static int constexpr level = audioLevel;

    static Media::Audio const* output(CompositionStreams&, CompositionBuilder& timeline)
    {
        return &timeline.audio;
    }
};

// Picks the clip, provider and track for one kind of output at compile time, so that each typed
// test runs the same steps for video and for audio.
template <class Kind>
class CompositionOutputs : public CompositionStreams
{
protected:
    // The branch not taken is discarded by if constexpr, so the deduced return type is that of the
    // one remaining clip; a plain if would give two conflicting types.
    auto& clip()
    {
        if constexpr (std::is_same_v<Kind, VideoOutput>)
            return videoClip;
        else
            return audioClip;
    }

    auto& tracks()
    {
        if constexpr (std::is_same_v<Kind, VideoOutput>)
            return videoTracks;
        else
            return audioTracks;
    }

    // The address found here is the one the provider serves, and so the key for asking it how many
    // requests it got.
    auto const* track()
    {
        return clip().source;
    }

    // Returns the range because the tests need it as the handle for later moves. The clip
    // connected to it belongs to the fixture and outlives the test body.
    Composition::Range const* addConnectedClip(long long from, long long to)
    {
        Composition::Range const* const range = timeline.addRange(from, to, Kind::level);
        timeline.connect(range, &clip());
        return range;
    }
};

using OutputKinds = testing::Types<VideoOutput, AudioOutput>;
TYPED_TEST_SUITE(CompositionOutputs, OutputKinds, ); // the empty argument: the default test names

// Follows one stream through publication, a change while it is in use, and the rebuild after its
// release.
TYPED_TEST(CompositionOutputs, HandShakeNeverRebuildsUnderTheConsumer)
{
    // The base class depends on the template argument, so its members are found only through
    // this->.
    Composition::Range const* const clip = this->addConnectedClip(0, 3000);
    typename TypeParam::Consumer consumer(TypeParam::output(*this, this->timeline));
    auto const& record = *consumer.record;

    ASSERT_TRUE(pumpUntil([&] { return record.isAvailable; }));
    EXPECT_EQ(record.version, 1);
    ASSERT_NE(record.impl, nullptr);
    // The timeline counts in milliseconds and the stream in microseconds: 3000 becomes 3000000,
    // with 40 ms of tolerance.
    EXPECT_NEAR(record.impl->GetDuration(), 3000000, 40000);
    consumer.use(true);

    // The consumer has just marked the stream as in use, so this change may withdraw the stream
    // but must not replace it.
    this->timeline.move(clip, 500, 3000);
    ASSERT_TRUE(pumpUntil([&] { return !record.isAvailable; })) << "a change makes the stream unavailable";
    settle();
    EXPECT_FALSE(record.isAvailable) << "never rebuilt while the consumer uses it";
    EXPECT_EQ(record.version, 1);

    // Letting go is what allows the waiting rebuild to run; no further edit is made.
    consumer.use(false);
    ASSERT_TRUE(pumpUntil([&] { return record.isAvailable; }));
    EXPECT_EQ(record.version, 2);
    // One request and no removal together show that the slave made for version 1 also feeds
    // version 2.
    EXPECT_EQ(this->tracks().requestsFor(this->track()), 1) << "the moved clip keeps its decoded stream";
    EXPECT_EQ(this->tracks().removals, 0);
}

// A clip stream that cannot be prepared (here: no source controller builds it) must not be
// published as a stream with the clip missing.
TYPED_TEST(CompositionOutputs, IncompleteStreamIsPublishedAsFailure)
{
    Composition::Range const* const clip = this->addConnectedClip(0, 3000);
    typename TypeParam::Consumer consumer(TypeParam::output(*this, this->timeline));
    auto const& record = *consumer.record;
    // A good stream comes first, so that the failure below has a version 1 and a non-null stream
    // to take back.
    ASSERT_TRUE(pumpUntil([&] { return record.isAvailable; }));

    this->sourceController.reset();
    {
        LogCapture log;
        this->timeline.move(clip, 0, 2000);
        // The change alone already makes the stream unavailable, so only the null impl tells a
        // published failure from a rebuild still pending.
        ASSERT_TRUE(pumpUntil([&] { return record.impl == nullptr; })) << "the failure is published";
        settle();
        EXPECT_FALSE(record.isAvailable);
        EXPECT_EQ(record.version, 1);
        bool logged = false;
        // Other errors may be logged as well, so one matching line anywhere is enough.
        for (std::string const& line : log.texts(google::GLOG_ERROR))
            logged = logged || line.find("a clip stream could not be prepared") != std::string::npos;
        EXPECT_TRUE(logged);
    }

    this->sourceController = std::make_unique<Media::SourceController>();
    // The new source controller is followed by another edit because it is a change that starts the
    // next attempt.
    this->timeline.move(clip, 0, 2500);
    ASSERT_TRUE(pumpUntil([&] { return record.isAvailable; })) << "the next change retries";
    // The failure used up no version number: 1 before it, 2 after the retry.
    EXPECT_EQ(record.version, 2);
    ASSERT_NE(record.impl, nullptr);
}

TYPED_TEST(CompositionOutputs, ZeroLengthCompositionIsNeverPublished)
{
    CompositionBuilder empty(0, false);
    typename TypeParam::Consumer consumer(TypeParam::output(*this, empty));
    settle();
    // Without this check the test would also pass if the request had never reached the controller.
    EXPECT_TRUE(consumer.streamIsObserved(consumer.record.get())) << "the request was taken";
    EXPECT_FALSE(consumer.record->isAvailable);
    EXPECT_EQ(consumer.record->version, 0);
}

TEST_F(CompositionStreams, RangeChangesWithinOneWindowAreSyncedOncePerProvider)
{
    Composition::Range const* const clip = timeline.addRange(0, 3000, videoLevel);
    timeline.connect(clip, &videoClip);
    VideoConsumer consumer(&timeline.video);
    auto const& record = *consumer.record;
    ASSERT_TRUE(pumpUntil([&] { return record.isAvailable; }));
    // Created only after the first stream is available, so the declarations of the first build are
    // not counted.
    TransitionTableCommits tables;

    // Five edits follow with nothing pumped between them, so they all fall into the same window.
    timeline.move(clip, 100, 3000);
    timeline.move(clip, 200, 3000);
    timeline.addRange(0, 1000, 80);
    timeline.move(clip, 300, 3000);
    timeline.addRange(1000, 2000, 80);
    EXPECT_TRUE(record.isAvailable) << "range changes are deferred";
    EXPECT_EQ(tables.commits, 0);

    // Waiting for the loss of the stream has to come first: the old stream is still published, and
    // a wait for availability alone would end at once.
    ASSERT_TRUE(pumpUntil([&] { return !record.isAvailable; }));
    ASSERT_TRUE(pumpUntil([&] { return record.isAvailable; }));
    settle();
    // Five edits would give ten commits if each were synced on its own; two show that they were
    // gathered.
    EXPECT_EQ(tables.commits, 2) << "one declaration by each of the two providers";
    EXPECT_EQ(record.version, 2) << "one rebuild";
    EXPECT_EQ(videoTracks.requestsFor(&videoTrack), 1);
}

// The providers still know the range by its address until the next sync withdraws it.
TEST_F(CompositionStreams, RangeFreedRightAfterLeavingTheCompositionIsWithdrawn)
{
    Composition::Range const* const clip = timeline.addRange(0, 3000, videoLevel);
    timeline.connect(clip, &videoClip);
    VideoConsumer consumer(&timeline.video);
    ASSERT_TRUE(pumpUntil([&] { return consumer.isAvailable(); }));

    timeline.freeRange(clip);
    // The version is part of the condition because the first stream may still be available when
    // the wait begins.
    ASSERT_TRUE(pumpUntil([&] { return consumer.isAvailable() && consumer.record->version == 2; }));
    // The one removal is the slave of the freed clip, although its range no longer exists.
    EXPECT_EQ(videoTracks.removals, 1);
}

TEST_F(CompositionStreams, CompositionRemovedWithinTheWindowIsNotSynced)
{
    auto removed = std::make_unique<CompositionBuilder>(3000, false);
    Composition::Range const* const clip = removed->addRange(0, 3000, videoLevel);
    removed->connect(clip, &videoClip);
    {
        // The consumer lives in a block of its own so that it is gone before the composition whose
        // output it points to.
        VideoConsumer consumer(&removed->video);
        ASSERT_TRUE(pumpUntil([&] { return consumer.isAvailable(); }));
    }
    // This change asks for a sync, and the composition is destroyed before anything is pumped.
    removed->move(clip, 500, 3000);
    removed.reset();
    // The window runs out here; a sync that still used the composition would touch freed memory.
    settle();
    EXPECT_EQ(videoTracks.removals, 1);
}

TEST_F(CompositionStreams, MarkersChangeNoStream)
{
    timeline.connect(timeline.addRange(0, 3000, videoLevel), &videoClip);
    VideoConsumer consumer(&timeline.video);
    ASSERT_TRUE(pumpUntil([&] { return consumer.isAvailable(); }));
    // Availability alone would miss a stream that was withdrawn and rebuilt during settle(), so
    // the number of changes seen is compared too.
    std::size_t const changesBefore = consumer.seen.size();

    Composition::Marker playHead;
    playHead.parent = timeline.composition();
    timeline.edit([&](Composition::Object& composition) {
        composition.marker = &playHead;
        composition.markers.insert(&playHead);
    });
    settle();

    EXPECT_TRUE(consumer.isAvailable());
    EXPECT_EQ(consumer.seen.size(), changesBefore);
    // The marker is a local and dies before the fixture's timeline, so the composition must drop
    // both pointers to it.
    timeline.edit([&](Composition::Object& composition) {
        composition.marker = nullptr;
        composition.markers.erase(&playHead);
    });
}

TEST_F(CompositionStreams, OutputChangesActAtOnce)
{
    timeline.connect(timeline.addRange(0, 3000, videoLevel), &videoClip);
    VideoConsumer player(&timeline.video);
    ASSERT_TRUE(pumpUntil([&] { return player.isAvailable(); }));

    timeline.changeVideoFormat(&timeline.video, 32);
    // Checked without pumping: unlike a range change, a change of the output does not wait for the
    // window.
    EXPECT_FALSE(player.isAvailable()) << "a changed output format reschedules in the same callback";
    ASSERT_TRUE(pumpUntil([&] { return player.isAvailable(); }));
    EXPECT_EQ(player.record->version, 2);

    Media::Video exportFormat;
    exportFormat.width = 64;
    exportFormat.height = 48;
    exportFormat.forExport = true;
    timeline.addVideoOutput(&exportFormat);
    EXPECT_FALSE(player.isAvailable()) << "every engine of the composition is rescheduled";
    VideoConsumer exporter(&exportFormat);
    // Again nothing was pumped, so the request must have been taken while the consumer was being
    // constructed.
    EXPECT_TRUE(exporter.streamIsObserved(exporter.record.get())) << "the new output is served at once";

    ASSERT_TRUE(pumpUntil([&] { return player.isAvailable() && exporter.isAvailable(); }));
    EXPECT_EQ(exporter.record->version, 1);
    // One request comes from the player and one from the exporter; rescheduling the player twice
    // added none.
    EXPECT_EQ(videoTracks.requestsFor(&videoTrack), 2) << "each engine has a slave of its own";

    // The consumer goes first, then the output. The export format is a local, so the timeline must
    // let go of it before the test ends.
    exporter.remove();
    timeline.removeVideoOutput(&exportFormat);
}

TEST_F(CompositionStreams, TwoConsumersOfOneOutputGetIndependentEngines)
{
    timeline.connect(timeline.addRange(0, 3000, videoLevel), &videoClip);
    VideoConsumer first(&timeline.video);
    VideoConsumer second(&timeline.video);
    ASSERT_TRUE(pumpUntil([&] { return first.isAvailable() && second.isAvailable(); }));
    // Two different stream objects show that the consumers do not share an engine, even for the
    // same output.
    EXPECT_NE(first.record->impl, second.record->impl);
    EXPECT_EQ(videoTracks.requestsFor(&videoTrack), 2);

    first.remove();
    // No pumping comes before this check, so the slave is released inside remove() itself.
    EXPECT_EQ(videoTracks.removals, 1) << "only the first consumer's slave goes";
    EXPECT_TRUE(second.isAvailable());
}

// The player keeps using its stream, the previewer does not: withdrawing the output destroys
// the previewer's engine at once and keeps the player's slaves until it lets go.
TEST_F(CompositionStreams, WithdrawnOutputDestroysEnginesNotInUse)
{
    timeline.connect(timeline.addRange(0, 3000, videoLevel), &videoClip);
    VideoConsumer player(&timeline.video);
    VideoConsumer previewer(&timeline.video);
    ASSERT_TRUE(pumpUntil([&] { return player.isAvailable() && previewer.isAvailable(); }));
    player.use(true);

    timeline.removeVideoOutput(&timeline.video);
    for (VideoConsumer const* consumer : {&player, &previewer})
    {
        // Both records lose their source, whether their stream is in use or not; the difference
        // shows only in the slaves.
        EXPECT_EQ(consumer->record->source, nullptr);
        EXPECT_FALSE(consumer->isAvailable());
    }
    // This removal is the previewer's slave; the player's follows only with player.remove(), which
    // makes it two.
    EXPECT_EQ(videoTracks.removals, 1);

    settle();
    EXPECT_FALSE(player.isAvailable()) << "a detached engine is never rebuilt";
    player.remove();
    EXPECT_EQ(videoTracks.removals, 2);
}

TEST_F(CompositionStreams, RemovingTheRequestWhileSlavesAreOutstandingPublishesNothing)
{
    // The provider now records requests without answering them, which keeps the slave outstanding
    // for the whole test.
    videoTracks.answerAtOnce = false;
    timeline.connect(timeline.addRange(0, 3000, videoLevel), &videoClip);
    VideoConsumer consumer(&timeline.video);
    // The slave must have been asked for before the consumer goes, or there would be nothing
    // outstanding to withdraw.
    ASSERT_TRUE(pumpUntil([&] { return videoTracks.requestsFor(&videoTrack) == 1; }));
    settle();
    EXPECT_FALSE(consumer.isAvailable());

    consumer.remove();
    EXPECT_EQ(videoTracks.removals, 1);
    // Looks through all recorded states, since a stream published for a moment would not show in
    // the last one.
    for (VideoConsumer::Seen const& seen : consumer.seen)
        EXPECT_FALSE(seen.isAvailable);
}

TEST_F(CompositionStreams, ReplacingASourceReleasesTheOldSlave)
{
    Composition::Range const* const clip = timeline.addRange(0, 3000, videoLevel);
    timeline.connect(clip, &videoClip);
    VideoConsumer consumer(&timeline.video);
    ASSERT_TRUE(pumpUntil([&] { return consumer.isAvailable(); }));

    Media::Source<Media::Video> const replacement = clipOf(&otherVideoTrack, 3000);
    timeline.replaceSource(clip, &videoClip, &replacement);
    ASSERT_TRUE(pumpUntil([&] { return consumer.isAvailable() && consumer.record->version == 2; }));
    // The old clip's slave is the only removal so far; the disconnect below releases the
    // replacement's and makes it two.
    EXPECT_EQ(videoTracks.removals, 1);
    EXPECT_EQ(videoTracks.requestsFor(&otherVideoTrack), 1) << "the replacement in the same commit is kept";

    timeline.disconnect(clip, &replacement);
    // A range left without a source still gives a stream: the composition is rebuilt as version 3.
    ASSERT_TRUE(pumpUntil([&] { return consumer.isAvailable() && consumer.record->version == 3; }));
    EXPECT_EQ(videoTracks.removals, 2);
}

TEST_F(CompositionStreams, ThePreviewsOfAPlayingConsumerWaitUntilItStops)
{
    // Set before the clip is connected, so that the first slave already comes with a preview.
    videoTracks.withPreviews = true;
    Composition::Range const* const clip = timeline.addRange(0, 3000, videoLevel);
    timeline.connect(clip, &videoClip);
    RangeImages images(clip);
    VideoConsumer consumer(&timeline.video);
    // Playing starts before anything is pumped, so no preview can slip in ahead of it.
    consumer.play(true);
    ASSERT_TRUE(pumpUntil([&] { return consumer.isAvailable(); }));
    settle();
    EXPECT_EQ(images.announced, 0);

    consumer.play(false);
    EXPECT_TRUE(pumpUntil([&] { return images.announced == 1; }));
}

TEST_F(CompositionStreams, EachRangeGetsOnePreviewUntilItsSourceChanges)
{
    videoTracks.withPreviews = true;
    Composition::Range const* const clip = timeline.addRange(0, 3000, videoLevel);
    timeline.connect(clip, &videoClip);
    RangeImages images(clip);
    VideoConsumer consumer(&timeline.video);
    ASSERT_TRUE(pumpUntil([&] { return consumer.isAvailable() && images.announced == 1; }));

    timeline.move(clip, 500, 3000);
    // Version 2 proves that the move was carried out; only then does an unchanged preview count
    // mean something.
    ASSERT_TRUE(pumpUntil([&] { return consumer.record->version == 2; }));
    settle();
    EXPECT_EQ(images.announced, 1) << "a moved clip keeps its preview";

    Media::Source<Media::Video> const replacement = clipOf(&otherVideoTrack, 3000);
    timeline.replaceSource(clip, &videoClip, &replacement);
    ASSERT_TRUE(pumpUntil([&] { return images.announced == 2; })) << "a new source gets a new preview";
    // The wait ends at the second announcement, so settle() gives a surplus third one time to
    // appear.
    settle();
    EXPECT_EQ(images.announced, 2);
}

// A consumer that changes its record from a copy taken before the stream was published must
// not take the stream, the version or the availability back.
TEST_F(CompositionStreams, ConsumerChangesOnlyItsOwnFields)
{
    timeline.connect(timeline.addRange(0, 3000, videoLevel), &videoClip);
    VideoConsumer consumer(&timeline.video);
    // Copied before anything was pumped, so it holds no stream, version 0 and no availability.
    VideoRecord stale(*consumer.record);
    auto const& record = *consumer.record;
    ASSERT_TRUE(pumpUntil([&] { return record.isAvailable; }));
    auto const published = record.impl;

    stale.isUsing = true;
    stale.previewTime = 7;
    // Sends the whole stale copy; of its fields only isUsing and previewTime may reach the record.
    consumer.requestFrom(stale);

    EXPECT_TRUE(record.isUsing);
    EXPECT_EQ(record.previewTime, 7);
    EXPECT_TRUE(record.isAvailable);
    EXPECT_EQ(record.version, 1);
    // The same stream object as before: the request neither cleared it nor caused a rebuild.
    EXPECT_EQ(record.impl, published);
    EXPECT_EQ(record.source, &timeline.video);
}

} // namespace
