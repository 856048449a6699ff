/*
 * Plays generated clips through the real executors and checks what reaches the window, the marker
 * and the sound file. Each fixture builds a composition over its own tracks, whose stream requests
 * are answered with decoders of one shared clip, either at once or paced by a timer. A test adds a
 * playback record, gives it outputs, sets it to Play and pumps the Qt event loop until a condition
 * holds or a time limit ends the wait. Teardown removes the records and pumps until isIdle
 * arrives, so each test has to connect that signal first.
 */
#include "ControllerFixture.h"
#include "SharedTestMedia.h"
#include "StreamTestSupport.h"

#include "Composition/Controller.h"
#include "Core/ExecutorFactory.h"
#include "Device/Controller.h"
#include "Media/SourceController.h"

#include "Zanvel/Ogl/OglManager.h"
#include "Zanvel/Player/VideoPlaybackOpenglWindow.h"
#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <deque>
#include <fstream>
#include <iterator>

namespace {

using PlaybackTest::pumpUntil;
using PlaybackTest::settle;

// Answers the stream requests of the clip's tracks with the decoded streams of a file.
template <class T, class S, class Decoder>
class FileTracks : public Stream::View<T, S>
{
public:
    using Request = Stream::Object<T, S>;

    FileTracks(T const* served, std::string file, int streamIndex)
        : Message::Details::Agent("FileTracks")
        , track(served)
        , path(std::move(file))
        , index(streamIndex)
    {
        // The subscription names no particular record, so requests for other tracks can arrive as
        // well; addRequested therefore filters by source.
        this->owner.adder.subscribe(nullptr);
    }

protected:
    void addRequested(Request* request) override
    {
        if (request->source != track)
            return;
        // Filled in before the base class takes the request, so it goes on already answered;
        // PacedVideoTracks passes it on empty and has to edit it later.
        request->impl = Decoder::Open(path, index);
        request->isAvailable = true;
        Stream::View<T, S>::addRequested(request);
    }

private:
    T const* track;
    std::string path;
    int index;
};

// Answers the stream requests of a track with decoded streams of a file one at a time, 10 ms
// apart, as decoders opening one clip after another do.
class PacedVideoTracks : public Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>
{
public:
    using Request = Stream::Object<Media::Video, Zanvel::Proc::IStreamVideo>;

    // A tick answers at most one request, so 400 of them take about 4 s (400 x 10 ms). The timer
    // ticks only while the event loop is pumped.
    PacedVideoTracks(Media::Video const* served, std::string file)
        : Message::Details::Agent("PacedVideoTracks")
        , track(served)
        , path(std::move(file))
    {
        owner.adder.subscribe(nullptr);
        QObject::connect(&pace, &QTimer::timeout, [this] { answerOldest(); });
        pace.start(10);
    }

    int answered = 0;

protected:
    void addRequested(Request* request) override
    {
        if (request->source != track)
            return;
        waiting.push_back(request);
        Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>::addRequested(request);
    }

    void removeRequested(Request* request) override
    {
        // A request withdrawn before its turn has to leave the queue, or answerOldest would later
        // edit a record that is gone. One already answered matches nothing, and the erase does
        // nothing.
        waiting.erase(std::remove(waiting.begin(), waiting.end(), request), waiting.end());
        Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>::removeRequested(request);
    }

private:
    void answerOldest()
    {
        if (waiting.empty())
            return;
        Request const* const request = waiting.front();
        waiting.pop_front();
        // The request was passed on earlier, so it is edited through a setter chain. The chain
        // lives to the end of the function, which makes both fields part of one change.
        SetterChain chain(*this, request);
        chain->impl = Zanvel::Proc::DecodingStreamVideo::Open(path, 0);
        chain->isAvailable = true;
        ++answered;
    }

    Media::Video const* track;
    std::string path;
    std::deque<Request const*> waiting;
    QTimer pace;
};

// The sound the disk driver wrote: 16-bit stereo at 48 kHz. The frequency from the rises
// through zero of the left channel in the 10 ms blocks that are not silent; 0 without any.
double toneFrequency(QString const& path)
{
    std::ifstream file(path.toStdString(), std::ios::binary);
    std::vector<char> const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> left;
    // The bound drops an incomplete last frame: 10 bytes give the frames at 0 and 4, as 8 + 3 lies
    // past the end. An unreadable file gives no samples and so the result 0.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
    {
        std::int16_t sample = 0;
        std::memcpy(&sample, &bytes[i], 2);
        left.push_back(sample);
    }
    std::size_t constexpr block = 480;
    int rises = 0;
    int soundingBlocks = 0;
    // Starts at 1 because the rise test reads the sample before. A last block of fewer than 480
    // samples is left out.
    for (std::size_t start = 1; start + block <= left.size(); start += block)
    {
        int peak = 0;
        int blockRises = 0;
        for (std::size_t i = start; i < start + block; ++i)
        {
            peak = std::max(peak, std::abs(static_cast<int>(left[i])));
            // Each wave gives one rise. Zero counts as risen, so -3, 0, 5 is one rise and not two.
            if (left[i - 1] < 0 && left[i] >= 0)
                ++blockRises;
        }
        if (peak > 500)
        {
            ++soundingBlocks;
            rises += blockRises;
        }
    }
    // Fewer than 50 sounding blocks, half a second, also give 0. Otherwise the rises are divided
    // by the sounding time alone: 880 rises in 200 blocks are 880 / 2.0 s = 440 Hz.
    return soundingBlocks < 50 ? 0.0 : rises / (soundingBlocks * 0.01);
}

// The picture of the plays: 320 x 240 at 25 frames a second.
void useSmallPicture(Media::Video& video)
{
    video.width = 320;
    video.height = 240;
    video.frameRateN = 25;
    video.frameRateD = 1;
}

// The window the player draws into: the frame, shown in its host.
void showFrame(QWidget& host, QFrame* frame)
{
    frame->setLayout(new QVBoxLayout);
    host.setLayout(new QVBoxLayout);
    // Being in the layout of host makes host the parent of the frame, so the fixtures create it
    // with new and never delete it.
    host.layout()->addWidget(frame);
    host.resize(320, 240);
    host.show();
}

// A composition of one generated 4 s clip, played by the real executors into an OpenGL window
// in a frame and an SDL output writing to a file.
class PlaybackEndToEnd : public testing::Test
{
protected:
    PlaybackEndToEnd()
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        unsetenv("SDL_DISKAUDIODELAY");
        setenv("SDL_DISKAUDIOFILE", soundFile.toLocal8Bit().constData(), 1);
        useSmallPicture(videoTrack);
        audioTrack.sampleRate = 48000;
        useSmallPicture(timeline.video);
        Composition::Range const* const videoRange = timeline.addRange(0, 4000, 16);
        timeline.connect(videoRange, &videoClip);
        Composition::Range const* const audioRange = timeline.addRange(0, 4000, 48);
        timeline.connect(audioRange, &audioClip);
        marker = markers.add(0, timeline.composition());

        showFrame(host, frame);
    }

    // The controller has to finish with the removed records while the other members still exist,
    // hence the wait. If isIdle never arrives, it gives up after the default 20 s of pumpUntil.
    ~PlaybackEndToEnd() override
    {
        client.removeAll();
        pumpUntil([this] { return idle; });
    }

    // Declaration order matters: soundFile needs folder, the file views need their track and clip,
    // and the controller follows the executors it is given, so it is destroyed before them.
    QTemporaryDir folder;
    QString const soundFile = folder.filePath("played.raw");
    std::string const clip = SharedTestMedia("playback_4s.mp4");
    Connection::Synchronizer synchronizer;
    Core::ExecutorFactory executors;
    Task::Controller tasks;
    Media::Video videoTrack;
    Media::Audio audioTrack;
    FileTracks<Media::Video, Zanvel::Proc::IStreamVideo, Zanvel::Proc::DecodingStreamVideo> videoFile{&videoTrack, clip, 0};
    FileTracks<Media::Audio, Zanvel::Proc::IStreamAudio, Zanvel::Proc::DecodingStreamAudio> audioFile{&audioTrack, clip, 1};
    Media::SourceController sourceController;
    Composition::Controller compositions;
    StreamTest::CompositionBuilder timeline{4000, false};
    Media::Source<Media::Video> videoClip = StreamTest::clipOf(&videoTrack, 4000);
    Media::Source<Media::Audio> audioClip = StreamTest::clipOf(&audioTrack, 4000);
    PlaybackTest::MarkerOwner markers{0, 4000};
    Composition::Marker const* marker = nullptr;
    QWidget host;
    QFrame* frame = new QFrame;
    PlaybackTest::Client client;
    PlaybackTest::Outputs outputs;
    Device::Controller devices;
    Playback::Controller controller{&executors, &executors, &executors};
    bool idle = false;
};

TEST_F(PlaybackEndToEnd, AClipPlaysThroughTheControllerIntoAWindowAndASoundFileToItsEnd)
{
    QObject::connect(&controller, &Playback::Controller::isIdle, [this] { idle = true; });
    Playback::Object const* const record = client.add(&timeline.video, &timeline.audio, marker);
    Device::VideoOutput const* const video = outputs.addVideo(record);
    Device::AudioOutput const* const audio = outputs.addAudio(record);
    outputs.setVolume(audio, 1.0);
    outputs.linkFrame(video, frame);
    ASSERT_TRUE(pumpUntil([] { return Zanvel::Ogl::OglManager::GetInstance().IsInitialized(); }));
    // The engine can still be missing at first, hence the null test. Play is requested only once
    // the streams are released and the record is not busy.
    ASSERT_TRUE(pumpUntil([&] {
        auto* const engine = controller.engineOf(record);
        return engine != nullptr && engine->state == Playback::Controller::Engine::streamsReleased && !record->isBusy;
    }));

    client.setState(record, Playback::Object::Play);
    ASSERT_TRUE(pumpUntil([&] { return marker->position > 500; })) << "the marker advances";
    markers.move(marker, 2500);
    // 2700 lies past the seek target, so the jump to 2500 alone does not satisfy this; the marker
    // has to advance further.
    ASSERT_TRUE(pumpUntil([&] { return marker->position > 2700; }));
    EXPECT_EQ(record->state, Playback::Object::Play) << "a seek keeps playing";

    ASSERT_TRUE(pumpUntil([&] { return record->state == Playback::Object::Stop && !record->isBusy; }));
    EXPECT_EQ(marker->position, 4000) << "the marker stands at the end of the range";
    settle();
    // About 0.5 s is heard before the seek and 1.5 s after it, some 200 blocks and well over the
    // 50 toneFrequency needs. Results from 410 to 470 Hz pass.
    EXPECT_NEAR(toneFrequency(soundFile), 440.0, 30.0);
}

// A composition of 400 pieces of 100 ms of a generated clip, whose decoded streams come one at
// a time over 4 s, played by the real executors into an OpenGL window.
class ManyShortPiecesPlay : public testing::Test
{
protected:
    static int constexpr pieceCount = 400;
    static long long constexpr pieceMs = 100;
    static long long constexpr lengthMs = pieceCount * pieceMs;

    ManyShortPiecesPlay()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        useSmallPicture(videoTrack);
        useSmallPicture(timeline.video);
        // The pieces meet without gaps, piece 3 covering 300 to 400 ms, and all of them share one
        // 100 ms source.
        for (int piece = 0; piece < pieceCount; ++piece)
            timeline.connect(timeline.addRange(piece * pieceMs, (piece + 1) * pieceMs, 16), &videoClip);
        marker = markers.add(0, timeline.composition());
        showFrame(host, frame);
    }

    ~ManyShortPiecesPlay() override
    {
        client.removeAll();
        pumpUntil([this] { return idle; });
    }

    // Counts the frames the player's window draws, on whichever thread it draws them.
    void countDraws()
    {
        // Connects only the windows that exist at the time of the call; a second call would count
        // each frame twice.
        for (QWindow* shown : QGuiApplication::allWindows())
        {
            if (auto* const window = qobject_cast<Zanvel::Player::VideoPlaybackOpenglWindow*>(shown))
                QObject::connect(window, &Zanvel::Player::VideoPlaybackOpenglWindow::imageDrawEnd, window,
                                 [this] { ++draws; }, Qt::DirectConnection);
        }
    }

    std::string const clip = SharedTestMedia("playback_4s.mp4");
    Connection::Synchronizer synchronizer;
    Core::ExecutorFactory executors;
    Task::Controller tasks;
    Media::Video videoTrack;
    PacedVideoTracks videoFile{&videoTrack, clip};
    Media::SourceController sourceController;
    Composition::Controller compositions;
    StreamTest::CompositionBuilder timeline{lengthMs, false};
    Media::Source<Media::Video> videoClip = StreamTest::clipOf(&videoTrack, pieceMs);
    PlaybackTest::MarkerOwner markers{0, lengthMs};
    Composition::Marker const* marker = nullptr;
    QWidget host;
    QFrame* frame = new QFrame;
    PlaybackTest::Client client;
    PlaybackTest::Outputs outputs;
    Device::Controller devices;
    Playback::Controller controller{&executors, &executors, &executors};
    // Atomic because the direct connection increments it on the emitting thread while the test
    // reads it on its own.
    std::atomic<int> draws{0};
    bool idle = false;
};

// The play must not wait for the decoded stream of every piece: it shows its first second
// while most of them are still to come.
TEST_F(ManyShortPiecesPlay, ShowsItsFirstSecondBeforeEveryPieceHasItsDecodedStream)
{
    QObject::connect(&controller, &Playback::Controller::isIdle, [this] { idle = true; });
    Playback::Object const* const record = client.add(&timeline.video, &timeline.audio, marker);
    outputs.linkFrame(outputs.addVideo(record), frame);
    outputs.addAudio(record);
    ASSERT_TRUE(pumpUntil([] { return Zanvel::Ogl::OglManager::GetInstance().IsInitialized(); }));
    countDraws();

    client.setState(record, Playback::Object::Play);
    // 25 frames are one second of picture, or ten pieces. The second condition ends the wait once
    // all 400 streams have come, so a player that waits for every stream fails in the checks below
    // after a few seconds instead of running into the time limit.
    ASSERT_TRUE(pumpUntil([this] { return draws >= 25 || videoFile.answered == pieceCount; }, 20000));

    EXPECT_GE(draws, 25);
    EXPECT_LT(videoFile.answered, pieceCount) << "the first second was shown only once every piece had its stream";
}

} // namespace
