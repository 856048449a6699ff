/*
 * Tests beat detection from both ends: the helper that turns notifications into a percent, a state
 * and a result, and the controller that obtains an audio stream, analyses it in a task and
 * publishes the outcome. For the helper, a sender plays the controller. For the controller, a fake
 * provider serves click tracks and a client publishes requests and collects the answers. Analysis
 * results arrive later, so those tests wait for a final state, then often pump for a while to
 * catch a second one that must not come.
 */
#include "LogCapture.h"
#include "MemoryAudioStream.h"
#include "TestWaits.h"

#include "Slideshow/BeatDetectionHelper.h"

#include "BeatDetection/Controller.h"
#include "BeatDetection/Object.h"
#include "Stream/View.h"
#include "Task/Controller.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using State = BeatDetection::DetectionNotification::State;

// Publishes notifications about one audio, as the controller does.
class NotificationSender : public Message::Publisher<BeatDetection::DetectionNotification>
{
public:
    NotificationSender()
        : Message::Details::Agent("NotificationSender")
    {
    }

    // The object is handed on as a bare pointer; only a Finished with beats carries one here, and
    // null stands for no result.
    void send(Media::Audio const* audio, State state, double progress, BeatDetection::Object* object = nullptr)
    {
        BeatDetection::DetectionNotification notification;
        notification.target = audio;
        notification.state = state;
        notification.progress = progress;
        notification.object = object;
        publish(notification);
    }
};

TEST(BeatDetectionHelperTest, TurnsNotificationsIntoPercentStateAndAKeptResult)
{
    Media::Audio audio;
    NotificationSender controller;
    BeatDetectionHelper helper(&audio, nullptr);
    std::vector<int> progress;
    std::vector<State> states;
    QObject::connect(&helper, &BeatDetectionHelper::progress, [&progress](int percent) { progress.push_back(percent); });
    QObject::connect(&helper, &BeatDetectionHelper::stateChanged, [&states](State state) { states.push_back(state); });
    helper.start();

    controller.send(&audio, State::Progress, 0.125);
    controller.send(&audio, State::Progress, 0.5);
    EXPECT_EQ(helper.percent, 50);
    // 0.125 is 12.5 percent and is rounded up to 13.
    EXPECT_EQ(progress, (std::vector<int>{13, 50}));
    auto* const found = new BeatDetection::Object;
    found->beats = {{500000, 0.5}, {1000000, 0.25}};
    controller.send(&audio, State::Finished, 1.0, found);

    EXPECT_EQ(helper.percent, 100);
    EXPECT_EQ(progress.size(), 2u) << "Finished sets the percent without a progress signal";
    // Two Progress notifications give one stateChanged, since the signal comes only when the state
    // differs from the last one.
    EXPECT_EQ(states, (std::vector<State>{State::Progress, State::Finished}));
    // Each call returns a new copy that the caller has to delete. The found object is read again
    // below, so the helper must keep it intact while it hands out copies.
    std::unique_ptr<BeatDetection::Object> const first(helper.rhythmObject());
    std::unique_ptr<BeatDetection::Object> const second(helper.rhythmObject());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first.get(), found);
    EXPECT_EQ(first->beats, found->beats);
    // A helper that still listened would drop to 20 percent here.
    controller.send(&audio, State::Progress, 0.2);
    EXPECT_EQ(helper.percent, 100) << "no longer listening after the end";
}

TEST(BeatDetectionHelperTest, FinishedWithoutBeatsOrCancelledLeavesNoResult)
{
    for (State const end : {State::Finished, State::Cancelled, State::Stopped})
    {
        Media::Audio audio;
        NotificationSender controller;
        BeatDetectionHelper helper(&audio, nullptr);
        helper.start();
        controller.send(&audio, State::Progress, 0.3);
        controller.send(&audio, end, 0.3);
        EXPECT_EQ(helper.state, end);
        EXPECT_EQ(helper.rhythmObject(), nullptr);
        // Only Finished moves the percent to 100. The other ends leave it at the 30 from the
        // progress of 0.3.
        EXPECT_EQ(helper.percent, end == State::Finished ? 100 : 30);
    }
}

// A stream whose file breaks after some blocks.
class FailingAudioStream : public MemoryAudioStream
{
public:
    FailingAudioStream(std::vector<float> signal, int goodBlocks)
        : MemoryAudioStream(std::move(signal), {})
        , goodBlocks(goodBlocks)
    {
    }

    boost::intrusive_ptr<Zanvel::Proc::IDataAudio> Read() override
    {
        // The check comes before the read, so a limit of 0 fails on the very first call.
        if (BlocksRead() >= goodBlocks)
            throw std::runtime_error("the file cannot be read any further");
        return MemoryAudioStream::Read();
    }

private:
    int const goodBlocks;
};

// Stands in for the media pipeline's audio streams: serves a click track for the audio it
// knows, at once or when the test says so.
class AudioStreams : public Stream::View<Media::Audio, Zanvel::Proc::IStreamAudio>
{
public:
    AudioStreams()
        : Message::Details::Agent("AudioStreams")
    {
        // The destructor has to take this subscription back with the same null key.
        owner.adder.subscribe(nullptr);
    }

    ~AudioStreams() override
    {
        owner.adder.unsubscribe(nullptr);
    }

    void serveAll()
    {
        for (StreamObject const* record : waiting)
        {
            // Each waiting record gets a stream of its own, as a stream is used up by reading. The
            // chain lives for one round only, so the edit of one record is over before the next
            // begins.
            SetterChain chain(*this, record);
            chain->impl = makeStream();
            chain->isAvailable = true;
        }
        // Emptying the list keeps a second call from giving the same records another stream.
        waiting.clear();
    }

    Media::Audio known;
    bool serveAtOnce = true;
    double seconds = 3.0;
    // The stream fails after this many blocks; negative: never.
    int failAfterBlocks = -1;
    int removed = 0;
    std::vector<StreamObject const*> waiting;

protected:
    void addRequested(StreamObject* record) override
    {
        // Requests for another audio are neither queued nor passed to the base class. That is how
        // a test gets an audio that never receives a stream.
        if (record->source != &known)
            return;
        Stream::View<Media::Audio, Zanvel::Proc::IStreamAudio>::addRequested(record);
        waiting.push_back(record);
        // With serveAtOnce the stream is set before the request returns; otherwise the record
        // stays in the list until the test calls serveAll.
        if (serveAtOnce)
            serveAll();
    }

    void removeRequested(StreamObject* record) override
    {
        ++removed;
        // The list holds bare pointers, so the record is taken out before the base class handles
        // the removal; serveAll must not touch it afterwards.
        waiting.erase(std::remove(waiting.begin(), waiting.end(), record), waiting.end());
        Stream::View<Media::Audio, Zanvel::Proc::IStreamAudio>::removeRequested(record);
    }

private:
    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> makeStream() const
    {
        std::vector<float> signal = QuietTone(44100, seconds);
        // The five clicks lie half a second apart and fit into the default 3 seconds. A longer
        // signal still has just these five.
        AddClicks(signal, 44100, {0.5, 1.0, 1.5, 2.0, 2.5});
        if (failAfterBlocks >= 0)
            return new FailingAudioStream(std::move(signal), failAfterBlocks);
        return new MemoryAudioStream(std::move(signal), {});
    }
};

// The requester's side: asks and writes down what it hears.
class DetectionClient
    : public Message::Publisher<BeatDetection::DetectRequest, BeatDetection::CancelRequest>
    , public Message::Subscriber<BeatDetection::DetectionNotification>
{
public:
    explicit DetectionClient(Media::Audio const* audio)
        : Message::Details::Agent("DetectionClient")
        , audio(audio)
    {
        subscribe(audio);
    }

    ~DetectionClient() override
    {
        // Unsubscribing comes first, so no further object can arrive while the collected ones are
        // deleted. The client owns each object it was sent.
        unsubscribe(audio);
        for (BeatDetection::Object* object : objects)
            delete object;
    }

    void detect()
    {
        BeatDetection::DetectRequest request;
        request.target = audio;
        publish(request);
    }

    void cancel()
    {
        BeatDetection::CancelRequest request;
        request.target = audio;
        publish(request);
    }

    bool ended() const
    {
        // Relies on the order of the enumerators: Progress lies below Stopped, and the final
        // states are Stopped or above. A new state that is not final must be placed before
        // Stopped.
        return std::any_of(states.begin(), states.end(), [](State state) { return state >= State::Stopped; });
    }

    std::vector<State> finals() const
    {
        // Returns all final states and not just the first, so a detection that ends twice fails
        // the comparison with a single-element list.
        std::vector<State> ends;
        for (State const state : states)
        {
            if (state >= State::Stopped)
                ends.push_back(state);
        }
        return ends;
    }

    Media::Audio const* const audio;
    std::vector<State> states;
    std::vector<BeatDetection::Object*> objects;

private:
    void notify(BeatDetection::DetectionNotification const& notification) override
    {
        states.push_back(notification.state);
        if (notification.object)
            objects.push_back(notification.object);
    }
};

struct BeatDetectionControllerTest : testing::Test
{
    Task::Controller tasks;
    AudioStreams streams;
    // Declared last and so destroyed first, while the streams and the task controller it works
    // with still exist.
    BeatDetection::Controller controller{300};
};

TEST_F(BeatDetectionControllerTest, FindsTheClicksAndKeepsTheStreamRecordWhileTheAnalysisRuns)
{
    DetectionClient client(&streams.known);
    client.detect();
    EXPECT_EQ(streams.removed, 0) << "the stream is kept while the task runs";
    ASSERT_TRUE(waitUntil([&] { return client.ended(); }));
    EXPECT_EQ(client.finals(), std::vector<State>{State::Finished});
    ASSERT_EQ(client.objects.size(), 1u);
    EXPECT_EQ(client.objects[0]->interval, 2000);
    // One beat for each of the five clicks that makeStream put into the signal.
    EXPECT_EQ(client.objects[0]->beats.size(), 5u);
    // The record may be released only after the final notification, so this needs a wait of its
    // own.
    ASSERT_TRUE(waitUntil([&] { return streams.removed == 1; }));
}

// A cancel while the stream is awaited ends the detection at once, with one Cancelled.
TEST_F(BeatDetectionControllerTest, ACancelWhileTheStreamIsAwaitedEndsAsCancelled)
{
    streams.serveAtOnce = false;
    DetectionClient client(&streams.known);
    // The timer fires only when events are processed. The result is checked right after detect()
    // returns, so detect() has to process events while it waits for the stream.
    QTimer::singleShot(0, [&] { client.cancel(); });
    client.detect();
    EXPECT_EQ(client.finals(), std::vector<State>{State::Cancelled});
    // A stream that is offered after the cancel must not revive the detection or add a second
    // final state.
    streams.serveAll();
    pumpAWhile();
    EXPECT_EQ(client.finals(), std::vector<State>{State::Cancelled});
}

// An audio no provider knows: the wait is bounded and ends as Stopped.
TEST_F(BeatDetectionControllerTest, AnAudioWithoutAStreamStopsAfterTheBoundedWait)
{
    Media::Audio unknown;
    DetectionClient client(&unknown);
    client.detect();
    // No waitUntil is needed, because detect() returns only after its wait for a stream has run
    // out.
    EXPECT_EQ(client.finals(), std::vector<State>{State::Stopped});
    client.cancel();
    EXPECT_EQ(client.finals(), std::vector<State>{State::Stopped}) << "later cancels are ignored";
}

TEST_F(BeatDetectionControllerTest, ACancelledAnalysisEndsAsCancelledWithoutBeats)
{
    // Long enough that the analysis is still running when the cancel comes.
    streams.seconds = 120.0;
    DetectionClient client(&streams.known);
    client.detect();
    // detect() has returned with the analysis under way, so unlike the cancel during the wait,
    // this one has to stop a running task; the end is therefore awaited.
    client.cancel();
    ASSERT_TRUE(waitUntil([&] { return client.ended(); }));
    pumpAWhile();
    EXPECT_EQ(client.finals(), std::vector<State>{State::Cancelled});
    EXPECT_TRUE(client.objects.empty());
    // A cancelled analysis has to give its stream record back just like a finished one.
    ASSERT_TRUE(waitUntil([&] { return streams.removed == 1; }));
}

TEST_F(BeatDetectionControllerTest, AFailedAnalysisEndsAsStoppedWithoutBeats)
{
    // The stream delivers some blocks first, so the exception from Read() comes in the middle of
    // the analysis. It has to end as Stopped, and beats found up to then are not delivered.
    streams.failAfterBlocks = 20;
    DetectionClient client(&streams.known);
    client.detect();
    ASSERT_TRUE(waitUntil([&] { return client.ended(); }));
    pumpAWhile();
    EXPECT_EQ(client.finals(), std::vector<State>{State::Stopped});
    EXPECT_TRUE(client.objects.empty());
}

} // namespace
