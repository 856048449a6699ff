/*
 * Checks SnapshotReader::rangeSnapshot(), which shows one clip on its own instead of the whole
 * composition. Two partners on the message bus are played here: TrackProvider answers the request
 * for the track's decoded stream, and ClipBuilder answers the build request that follows with the
 * stream the frame is read from. Both note what they were asked, so a test can check the requests
 * as well as the picture. Their flags hold the first answer back or make the second one empty,
 * which leads the reader into its waiting and failure paths.
 */
#include "SnapshotTestSupport.h"

#include "LogCapture.h"

#include "Composition/EngineVideo.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Composition/SnapshotReader.h"
#include "Effect/Object.h"
#include "Media/Details/StreamBuildNotification.h"
#include "Media/Details/StreamBuildRequest.h"
#include "Stream/View.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include "Zanvel/Proc/SettingsResizer.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SnapshotTest;
using Composition::EngineVideo;
using Composition::Range;
using Composition::SnapshotReader;

using VideoRecord = Stream::Object<Media::Video, Zanvel::Proc::IStreamVideo>;
using BuildRequest = Media::Details::StreamBuildRequest<Media::Video, Zanvel::Proc::IStreamVideo, Zanvel::Proc::SettingsResizer>;
using BuildNotification = Media::Details::StreamBuildNotification<Media::Video, Zanvel::Proc::IStreamVideo>;

// The provider of one track's decoded stream, as the media controller is: it takes the
// requests for the track and answers them with the stream, at once or when told.
class TrackProvider : public Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>
{
public:
    TrackProvider(Media::Video const* track, VideoStreamPtr decoded)
        : Message::Details::Agent("TrackProvider")
        , track(track)
        , decoded(std::move(decoded))
    {
        owner.adder.subscribe(nullptr);
    }

    // Gives the record its stream and marks it available. The record is const for the provider, so
    // both changes go through a SetterChain. Tests call this themselves when answersAtOnce is off.
    void answer(StreamObject const* record)
    {
        SetterChain chain(*this, record);
        chain->impl = decoded;
        chain->isAvailable = true;
    }

    Media::Video const* track;
    VideoStreamPtr decoded;
    bool answersAtOnce = true;
    // Copies of the records as they were when requested; later changes to a record do not show
    // here.
    std::vector<StreamObject> requested;
    // Pointers to the live records, since answer() needs the record itself. They are good only
    // until the reader gives the record back.
    std::vector<StreamObject const*> pending;
    int removed = 0;

protected:
    void addRequested(StreamObject* record) override
    {
        if (record->source != track)
            return;
        // Copied before the base class and the answer can change the record, so the test can still
        // see isAvailable as false.
        requested.push_back(*record);
        View::addRequested(record);
        if (answersAtOnce)
            answer(record);
        else
            pending.push_back(record);
    }

    void removeRequested(StreamObject* record) override
    {
        // Counts the records given back, so a test can tell that the reader does not keep one
        // after a failure.
        ++removed;
        View::removeRequested(record);
    }
};

// Builds clip streams as the source controller does, passing the decoded stream on, and notes
// what it was asked.
class ClipBuilder
    : public Message::Subscriber<BuildRequest>
    , public Message::Publisher<BuildNotification>
{
public:
    ClipBuilder()
        : Message::Details::Agent("ClipBuilder")
    {
        subscribe(static_cast<Media::Source<Media::Video> const*>(nullptr));
    }

    void notify(BuildRequest const& request) override
    {
        std::vector<unsigned> groups;
        // Only the ids are kept, in the order of the effects. The target belongs to the request,
        // and the tests look at the calls after it has ended.
        for (Effect::Object const* effect : request.target->effects)
            groups.push_back(effect->uniqueId);
        calls.push_back({groups, request.settings->GetResizeMode(), request.settings->GetOutputWidth(), request.length,
                         request.format, request.stream});
        BuildNotification notification;
        notification.target = request.target;
        // The decoded stream is passed on unchanged, so the picture has the track's colour
        // whatever effects were asked for. A null stream plays a failed build.
        notification.stream = buildsNothing ? nullptr : request.stream;
        publish(notification);
    }

    // What one build request asked for, with the length in microseconds.
    struct Call
    {
        std::vector<unsigned> effectGroups;
        int resizeMode;
        unsigned width;
        long long length;
        Media::Video const* format;
        VideoStreamPtr input;
    };

    std::vector<Call> calls;
    bool buildsNothing = false;
};

// A clip of 2000 ms at 500 ms on a composition with one video engine; its track's decoded
// stream is green.
class RangeSnapshotTest : public ::testing::Test
{
protected:
    RangeSnapshotTest()
    {
        format.width = 64;
        format.height = 48;
        format.frameRateN = 25;
        format.frameRateD = 1;
        // The resize mode of the output, which the reader is to use only when useOutputResizeMode
        // is set.
        format.resizeMode = Media::Video::Stretch;
        root.to = 3000;
        composition.range = &root;
        composition.video = &format;
        composition.ranges = {&root, &clip};
        clip.parent = &composition;
        clip.level = 16;
        clip.from = 500;
        clip.to = 2500;
        output.source = &format;
        engine = std::make_unique<EngineVideo>(&output);
        engine->composition = &composition;
        engines.insert(&output, engine.get());
        // The clip takes 2000 ms of the track and lies from 500 to 2500 ms on the composition.
        source.source = &track;
        source.to = 2000;
        pip.uniqueId = 32769;
        crop.uniqueId = 4;
        source.effects = {&pip, &crop};
        sources.insert(&clip, &source);
    }

    SnapshotReader reader(int waitLimitMs = SnapshotReader::maxWaitMs)
    {
        // The placement callback is empty because these tests put no pieces into the engine.
        return SnapshotReader(agent, engines, sources, overlays, [](EngineVideo*) {}, waitLimitMs);
    }

    // Time counts from the start of the clip, not of the composition: 0 gives a picture although
    // the clip begins at 500 ms.
    std::unique_ptr<Types::Image> snapshot(long long time, std::set<unsigned int> const& groups = {},
                                           bool useOutputResizeMode = false)
    {
        return std::unique_ptr<Types::Image>(reader().rangeSnapshot(&clip, time, groups, useOutputResizeMode));
    }

    Message::Details::Agent agent{"SnapshotTestProvider"};
    Media::Video format;
    Media::Video track;
    Range root;
    Range clip;
    Composition::Object composition;
    VideoRecord output;
    std::unique_ptr<EngineVideo> engine;
    SnapshotReader::Engines engines;
    Composition::VideoAssembly::Sources sources;
    Composition::VideoAssembly::Overlays overlays;
    Media::Source<Media::Video> source;
    Effect::Object pip;
    Effect::Object crop;
    TrackProvider tracks{&track, solidStream(Qt::green, 2000)};
    ClipBuilder builder;
};

TEST_F(RangeSnapshotTest, ShowsTheClipBuiltFromItsDecodedStream)
{
    std::unique_ptr<Types::Image> const image = snapshot(1000);

    ASSERT_NE(image, nullptr);
    EXPECT_EQ(colourAt(*image, 32, 24), QColor(Qt::green));
    ASSERT_EQ(tracks.requested.size(), 1u);
    EXPECT_TRUE(tracks.requested.front().isUsing);
    // The answer came at once, but this is the copy taken before it.
    EXPECT_FALSE(tracks.requested.front().isAvailable);
    EXPECT_EQ(tracks.removed, 1) << "the stream record is given back";
    ASSERT_EQ(builder.calls.size(), 1u);
    ClipBuilder::Call const& call = builder.calls.front();
    EXPECT_EQ(call.input, tracks.decoded);
    // The 2000 ms of the source, in microseconds.
    EXPECT_EQ(call.length, 2000000);
    EXPECT_EQ(call.format, &format);
    EXPECT_EQ(call.width, 64u);
    EXPECT_EQ(call.effectGroups, (std::vector<unsigned>{32769u, 4u}));
    // Leaving effects out must work on a copy of the source, because the clip goes on playing with
    // this list.
    EXPECT_EQ(source.effects.size(), 2u) << "the clip itself keeps its effects";
}

TEST_F(RangeSnapshotTest, LeavesOutTheEffectGroupsAndPicksTheResizeMode)
{
    struct Case
    {
        std::set<unsigned int> groups;
        bool useOutputResizeMode;
        std::vector<unsigned> effectGroups;
        int resizeMode;
    };
    // Leaving out 32769 keeps 4. In the second case 9 matches no effect and changes nothing. In
    // the third no effect is left, and the clip is still built. The resize mode is 1 with the
    // output's mode and 5 without.
    for (Case const& scenario : {Case{{32769u}, false, {4u}, 5}, Case{{4u, 9u}, true, {32769u}, 1},
                                 Case{{4u, 32769u}, false, {}, 5}})
    {
        // Each case expects exactly one call, so those of the case before are dropped.
        builder.calls.clear();
        ASSERT_NE(snapshot(0, scenario.groups, scenario.useOutputResizeMode), nullptr);
        ASSERT_EQ(builder.calls.size(), 1u);
        EXPECT_EQ(builder.calls.front().effectGroups, scenario.effectGroups);
        EXPECT_EQ(builder.calls.front().resizeMode, scenario.resizeMode);
    }
}

TEST_F(RangeSnapshotTest, RangeWithoutClipOrEngineIsAnsweredWithoutPictureOrRequest)
{
    Range title;
    title.parent = &composition;
    composition.ranges.insert(&title);
    Range stranger;
    sources.insert(&stranger, &source);
    Media::Source<Media::Video> trackless;
    Range gap;
    composition.ranges.insert(&gap);
    sources.insert(&gap, &trackless);
    LogCapture capture;

    // The title has no source, the stranger has one but belongs to no composition, and the source
    // of the gap names no track. The reader must stop before asking for a stream in all three
    // cases.
    for (Range const* range : {&title, &stranger, &gap})
        EXPECT_EQ(reader().rangeSnapshot(range, 0, {}, false), nullptr);

    EXPECT_TRUE(tracks.requested.empty());
    EXPECT_TRUE(capture.texts(google::GLOG_ERROR).empty());
}

TEST_F(RangeSnapshotTest, WaitsForTheDecodedStream)
{
    tracks.answersAtOnce = false;
    // The reader makes its request before it waits, so the record is in pending when the timer
    // fires inside that wait.
    QTimer::singleShot(20, [this] { tracks.answer(tracks.pending.front()); });

    std::unique_ptr<Types::Image> const image = snapshot(1000);

    ASSERT_NE(image, nullptr);
    EXPECT_EQ(colourAt(*image, 32, 24), QColor(Qt::green));
}

TEST_F(RangeSnapshotTest, StreamThatNeverArrivesEndsTheWaitAtItsLimit)
{
    tracks.answersAtOnce = false;
    LogCapture capture;

    EXPECT_EQ(reader(50).rangeSnapshot(&clip, 0, {}, false), nullptr);

    EXPECT_TRUE(logged(capture, "Gave up waiting for the clip's decoded stream"));
    // Giving up must still hand the record back, and no clip may be built without a decoded
    // stream.
    EXPECT_EQ(tracks.removed, 1);
    EXPECT_TRUE(builder.calls.empty());
}

// The clip may leave its range while its stream is on the way; its source may be gone then.
TEST_F(RangeSnapshotTest, ClipThatLeavesDuringTheWaitIsNotRead)
{
    tracks.answersAtOnce = false;
    QTimer::singleShot(20, [this] {
        // The source goes before the answer comes, so the wait ends with a stream but without a
        // clip. A source pointer kept from before the wait could dangle here, so the reader has to
        // look the clip up again.
        sources.remove(&clip);
        tracks.answer(tracks.pending.front());
    });
    LogCapture capture;

    EXPECT_EQ(snapshot(0), nullptr);

    EXPECT_TRUE(logged(capture, "went away"));
    EXPECT_TRUE(builder.calls.empty());
}

TEST_F(RangeSnapshotTest, FailuresAreLoggedAndAnsweredWithoutPicture)
{
    LogCapture capture;
    // The clip is 2000 ms long, so its stream is built but has no frame at 2500.
    EXPECT_EQ(snapshot(2500), nullptr) << "beyond the clip's end";
    EXPECT_TRUE(logged(capture, "Can not read frame from engine's stream"));

    builder.buildsNothing = true;
    EXPECT_EQ(snapshot(0), nullptr);
    EXPECT_TRUE(logged(capture, "Can not build the clip's stream"));
    // One record for each of the two failed snapshots.
    EXPECT_EQ(tracks.removed, 2);
}

} // namespace
