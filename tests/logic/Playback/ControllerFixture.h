/*
 * Surrounds a playback controller with small test parts, so that a test drives it the way the
 * widgets do and reads back what it did. Client adds and edits the playback records, Outputs
 * supplies the outputs and their renderer links, and StreamProvider answers the stream requests
 * that follow. ControllerTest owns the parts together with fake executors, whose journal, gate and
 * flags the tests use. Its waiting helpers pump events until a record and its engine agree on a
 * state, and its TearDown waits for the engines to retire while the parts still exist.
 */
#pragma once

#include "ControllerFakes.h"
#include "PlaybackTestSupport.h"

#include "Connection/Synchronizer.h"
#include "Connection/View.h"
#include "Device/View.h"
#include "Media/Audio.h"
#include "Media/EmptyStream.h"
#include "Media/Video.h"
#include "Playback/Controller.h"
#include "Playback/ControllerEngine.h"
#include "Playback/View.h"
#include "Stream/View.h"
#include "Task/Controller.h"

#include "../../player/PlayerFakes.h"

#include <gtest/gtest.h>

#include <QFrame>

#include <deque>
#include <set>

namespace PlaybackTest {

// Answers the stream requests for the identities it serves with empty streams.
template <class T, class S>
class StreamProvider : public Stream::View<T, S>
{
public:
    using Request = Stream::Object<T, S>;

    StreamProvider()
        : Message::Details::Agent("StreamProvider")
    {
        this->owner.adder.subscribe(nullptr);
    }

    // Has to come before the first request for the identity: addRequested looks it up once and
    // does not come back to a request it has passed over.
    void serve(T const* identity)
    {
        identities.insert(identity);
    }

    // The requests answered so far and not yet removed. Tests read the flags that the controller
    // sets on them, such as isPlaying.
    std::set<Request const*> requests;

protected:
    void addRequested(Request* request) override
    {
        if (identities.count(request->source) == 0)
            return;
        // The stream and the flag are set before the base class gets the request, so whatever that
        // call sets off finds it answered.
        request->impl = EmptyStream::create(request->source, 4000000);
        request->isAvailable = true;
        requests.insert(request);
        Stream::View<T, S>::addRequested(request);
    }

    void removeRequested(Request* request) override
    {
        // A request for an identity that is not served was not entered, and erasing it does
        // nothing.
        requests.erase(request);
        Stream::View<T, S>::removeRequested(request);
    }

private:
    std::set<T const*> identities;
};

// The widgets' side of the outputs and the device controller's renderer connections.
class Outputs
    : public Device::VideoOutputView
    , public Device::AudioOutputView
    , public Connection::View<Device::VideoOutput, Zanvel::Player::IVideoRenderer>
    , public Connection::View<Device::AudioOutput, Zanvel::Player::IAudioRenderer>
    , public Connection::View<Device::VideoOutput, QFrame>
{
public:
    using FrameLinks = Connection::View<Device::VideoOutput, QFrame>;
    using VideoLinks = Connection::View<Device::VideoOutput, Zanvel::Player::IVideoRenderer>;
    using AudioLinks = Connection::View<Device::AudioOutput, Zanvel::Player::IAudioRenderer>;

    Outputs()
        : Message::Details::Agent("Outputs")
    {
    }

    Device::VideoOutput const* addVideo(Playback::Object const* playback)
    {
        videos.emplace_back();
        Device::VideoOutput* const output = &videos.back();
        // Set before doAdd, so that the output already belongs to its record when it is announced.
        output->playback = playback;
        Device::VideoOutputView::doAdd(output, true);
        return output;
    }

    Device::AudioOutput const* addAudio(Playback::Object const* playback)
    {
        audios.emplace_back();
        Device::AudioOutput* const output = &audios.back();
        output->playback = playback;
        Device::AudioOutputView::doAdd(output, true);
        return output;
    }

    void connect(Device::VideoOutput const* output, Zanvel::Player::IVideoRenderer* renderer)
    {
        VideoLinks::addConnection(output, renderer);
    }

    void disconnect(Device::VideoOutput const* output, Zanvel::Player::IVideoRenderer* renderer)
    {
        VideoLinks::removeConnection(output, renderer);
    }

    void connect(Device::AudioOutput const* output, Zanvel::Player::IAudioRenderer* renderer)
    {
        AudioLinks::addConnection(output, renderer);
    }

    // The player view's frame, in which the device controller builds the window.
    void linkFrame(Device::VideoOutput const* output, QFrame const* frame)
    {
        FrameLinks::addConnection(output, frame);
    }

    void setVolume(Device::AudioOutput const* output, double volume)
    {
        Device::AudioOutputView::SetterChain chain(*this, output);
        chain->volume = volume;
    }

    void point(Device::VideoOutput const* output, Playback::Object const* playback)
    {
        Device::VideoOutputView::SetterChain chain(*this, output);
        chain->playback = playback;
    }

private:
    // A deque keeps its elements in place when it grows at the end, so the pointers handed out by
    // addVideo and addAudio stay valid as more outputs are added.
    std::deque<Device::VideoOutput> videos;
    std::deque<Device::AudioOutput> audios;
};

// A widget that plays: it adds records to the controller and changes them by request.
class Client : public Playback::View
{
public:
    Client()
        : Message::Details::Agent("Client")
    {
    }

    // The fields are filled before the record is announced, so a record added with the state Play
    // asks to play from the start. The marker may be null; the record then has no position to
    // follow.
    Playback::Object const* add(Media::Video const* video, Media::Audio const* audio, Composition::Marker const* marker,
                                std::int32_t state = Playback::Object::Stop)
    {
        records.emplace_back();
        Playback::Object* const record = &records.back();
        record->video = video;
        record->audio = audio;
        record->position = marker;
        record->state = state;
        Message::View<Playback::Object>::doAdd(record, false);
        return record;
    }

    // The controller reacts within this call: a test that starts a second record finds the first
    // one at Stop right afterwards, without pumping events.
    void setState(Playback::Object const* record, std::int32_t state)
    {
        Message::View<Playback::Object>::SetterChain chain(*this, record);
        chain->state = state;
    }

    void remove(Playback::Object const* record)
    {
        Message::View<Playback::Object>::doRemove(record);
    }

    void removeAll()
    {
        for (Playback::Object const& record : records)
        {
            // The deque still holds the records that a test has removed itself; the check keeps
            // them from being removed twice.
            if (playbackIsObserved(&record))
                remove(&record);
        }
    }

private:
    std::deque<Playback::Object> records;
};

class ControllerTest : public testing::Test
{
protected:
    // Both media are served before a record exists, so the first stream requests are answered at
    // once.
    ControllerTest()
    {
        video.width = 64;
        video.height = 48;
        videoStreams.serve(&video);
        audioStreams.serve(&audio);
        QObject::connect(&controller, &Playback::Controller::isBusy, [this] { ++busySignals; });
        QObject::connect(&controller, &Playback::Controller::isIdle, [this] { ++idleSignals; });
    }

    // Every record goes and every engine retires before the parts go.
    void TearDown() override
    {
        // Opens the way for tasks before the records go. Clearing the flag lets later tasks pass,
        // and the releases free those already waiting at the gate; a task held there would keep
        // its engine from retiring.
        executors.gated = false;
        executors.gate.release(100);
        client.removeAll();
        // With no task run, both counts are 0 and this holds at once. After one busy signal it
        // waits for the matching idle signal.
        EXPECT_TRUE(pumpUntil([this] { return idleSignals == busySignals; }));
        settle();
    }

    // A record shown in a video output with a connected renderer, standing still at 1000 ms.
    Playback::Object const* shownRecord(std::int32_t state = Playback::Object::Stop)
    {
        // The record comes first and the renderer last, so the engine exists before it can get a
        // core; the tasks start with the connection.
        Playback::Object const* const record = client.add(&video, &audio, marker, state);
        Device::VideoOutput const* const output = outputs.addVideo(record);
        outputs.connect(output, renderer.get());
        return record;
    }

    // Waits until the record's engine stands in the given state with the record at the given
    // state and not busy, and stays there while the pending events run.
    bool reaches(Playback::Object const* record, std::int32_t engineState, std::int32_t recordState)
    {
        auto const there = [=] {
            Playback::Controller::Engine* const found = engine(record);
            return found != nullptr && found->state == engineState && record->state == recordState
                && !record->isBusy;
        };
        return pumpUntil([&] {
            if (!there())
                return false;
            // One look is not enough, since the state may be a passing one with an event pending
            // that starts the next task. If the second look differs, the pumping goes on.
            settle();
            return there();
        });
    }

    bool stopped(Playback::Object const* record)
    {
        // The record's state alone would not do: it reads Stop from the beginning, while the
        // engine gets to streamsReleased only after a core was made and has stopped.
        return reaches(record, Playback::Controller::Engine::streamsReleased, Playback::Object::Stop);
    }

    bool playing(Playback::Object const* record)
    {
        return reaches(record, Playback::Controller::Engine::playing, Playback::Object::Play);
    }

    Playback::Controller::Engine* engine(Playback::Object const* record)
    {
        // Null once the record's engine has retired, so callers that may be early must check.
        return controller.engineOf(record);
    }

    // Members are destroyed from the bottom up. The controller takes the addresses of the
    // executors and so is declared after them; the marker likewise needs its owner first.
    Connection::Synchronizer synchronizer;
    FakeExecutors executors;
    Task::Controller tasks;
    // Markers count in milliseconds and engines in microseconds: the marker at 1000 is 1000000 to
    // the engine, and the end of the range is 4000000.
    MarkerOwner markers{0, 4000};
    Composition::Marker const* marker = markers.add(1000);
    Media::Video video;
    Media::Audio audio;
    StreamProvider<Media::Video, Zanvel::Proc::IStreamVideo> videoStreams;
    StreamProvider<Media::Audio, Zanvel::Proc::IStreamAudio> audioStreams;
    boost::intrusive_ptr<PlayerTest::RecordingVideoRenderer> renderer{new PlayerTest::RecordingVideoRenderer};
    Outputs outputs;
    Client client;
    Playback::Controller controller{&executors.creators, &executors.updaters, &executors.destroyers};
    int busySignals = 0;
    int idleSignals = 0;
};

} // namespace PlaybackTest
