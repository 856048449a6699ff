#include "EngineTestSupport.h"
#include "MediaGenerator.h"
#include "ProcessUsage.h"
#include "SharedTestMedia.h"

#include "Media/FrameToImage.h"
#include "Media/SourceController.h"

#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

using Composition::EngineAudio;
using Composition::EngineVideo;

long long constexpr kClipMs = 1000;
int constexpr kSoundLevel = 48;

// Threads the process may gain over a whole play: those of the composition's own filters and of
// the few clips around the read position, never some for every clip passed.
int constexpr kThreadAllowance = 30;
// Clips played before the memory is taken as settled, and how much it may grow after them.
int constexpr kSettlingClips = 10;
double constexpr kMemoryAllowanceMb = 120;

// One second of 640x360 at kFrameRate with a tone: video stream 0, sound stream 1.
std::string clipPath()
{
    return SharedTestMedia("one_second_360p.mp4");
}

// The number drawn into the frame at `time` of `stream`, after a seek.
int counterAt(Zanvel::Proc::IStreamVideo& stream, long long time)
{
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = stream.Read();
    if (!frame)
        return kFrameCounterUnreadable;
    QImage const image = frameToQImage(frame, Qt::black).convertToFormat(QImage::Format_RGB888);
    return ReadFrameCounter(image.constBits(), image.width(), image.height(), static_cast<int>(image.bytesPerLine()),
                            3);
}

// The loudest 16-bit sample of the block at `time` of `stream`, after a seek; -1 without one.
int loudestAt(Zanvel::Proc::IStreamAudio& stream, long long time)
{
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
    boost::intrusive_ptr<Zanvel::Proc::IDataAudio> const block = stream.Read();
    if (!block)
        return -1;
    auto const* samples = reinterpret_cast<std::int16_t const*>(block->GetBuffer()->GetData());
    int loudest = 0;
    for (long long index = 0; index < block->GetSampleCount() * block->GetChannelCount(); ++index)
        loudest = std::max(loudest, std::abs(static_cast<int>(samples[index])));
    return loudest;
}

// A composition of `clips` one-second clips one after the other, each read through a decoded
// stream of its own, on a video and an audio engine.
class Timeline
{
public:
    explicit Timeline(int clips)
        : video(clips * kClipMs)
        , audio(clips * kClipMs)
    {
        video.format.width = 640;
        video.format.height = 360;
        video.format.frameRateN = kFrameRate;
        video.format.frameRateD = 1;
        video.format.forExport = true;
        audio.format.sampleRate = kSampleRate;
        pictures = std::make_unique<EngineVideo>(&video.output);
        pictures->composition = &video.composition;
        sound = std::make_unique<EngineAudio>(&audio.output);
        sound->composition = &audio.composition;
        for (int clip = 0; clip < clips; ++clip) {
            long long const from = clip * kClipMs;
            video.addSlave(*pictures, video.addRange(from, from + kClipMs, kVideoLevel),
                           Zanvel::Proc::DecodingStreamVideo::Open(clipPath(), 0), 0, kClipMs);
            audio.addSlave(*sound, audio.addRange(from, from + kClipMs, kSoundLevel),
                           Zanvel::Proc::DecodingStreamAudio::Open(clipPath(), 1), 0, kClipMs);
        }
        rebuildVideo(*pictures, video.sources);
        rebuildAudio(*sound, audio.sources);
        videoOutput = pictures->impl();
        audioOutput = sound->impl();
    }

    // Plays both outputs from the start to the end as a player does, the sound kept up with
    // the pictures, and calls `afterFrame` with the time of each frame once its sound is read.
    // Gives the number of frames.
    int play(std::function<void(long long time)> const& afterFrame = [](long long) {})
    {
        videoOutput->RequestSeek(0, nullptr);
        videoOutput->DoSeek();
        audioOutput->RequestSeek(0, nullptr);
        audioOutput->DoSeek();
        long long soundEnd = 0;
        int frames = 0;
        while (boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = videoOutput->Read()) {
            ++frames;
            long long const frameEnd = frame->GetTime() + frame->GetDuration();
            while (soundEnd < frameEnd) {
                boost::intrusive_ptr<Zanvel::Proc::IDataAudio> const block = audioOutput->Read();
                if (!block)
                    break;
                soundEnd = block->GetTime() + block->GetDuration();
            }
            afterFrame(frame->GetTime());
        }
        return frames;
    }

    VideoSetup video;
    AudioSetup audio;
    std::unique_ptr<EngineVideo> pictures;
    std::unique_ptr<EngineAudio> sound;
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> videoOutput;
    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> audioOutput;
};

class LongTimeline : public testing::Test
{
protected:
    // Answers the clip stream requests of the assembly.
    Media::SourceController controller;
};

TEST_F(LongTimeline, PlayingAHundredClipsKeepsMemoryAndThreadsWithinFixedBounds)
{
    int constexpr clips = 100;
    int const threadsBefore = ProcessUsage::threadCount();
    Timeline timeline(clips);
    EXPECT_LE(ProcessUsage::threadCount(), threadsBefore + kThreadAllowance)
        << "no clip holds a decoder before it is played";

    ProcessUsage::Peak peak;
    double settledMegabytes = 0;
    int const frames = timeline.play([&](long long time) {
        if (time < kSettlingClips * kClipMs * kMs)
            return;
        if (settledMegabytes == 0)
            settledMegabytes = ProcessUsage::residentMegabytes();
        peak.sample();
    });

    EXPECT_EQ(frames, clips * kClipMs * kFrameRate / 1000);
    EXPECT_LE(peak.threads, threadsBefore + kThreadAllowance);
    EXPECT_LE(peak.megabytes - settledMegabytes, kMemoryAllowanceMb)
        << "settled at " << settledMegabytes << " MB after " << kSettlingClips << " clips";
}

TEST_F(LongTimeline, ASeekBackAfterPlayingThroughShowsAndSoundsTheClipsAgain)
{
    int constexpr clips = 3;
    Timeline timeline(clips);
    ASSERT_EQ(timeline.play(), clips * kClipMs * kFrameRate / 1000);

    for (int clip = clips - 1; clip >= 0; --clip) {
        long long const middle = (clip * kClipMs + kClipMs / 2) * kMs;
        EXPECT_EQ(counterAt(*timeline.videoOutput, middle), kFrameRate / 2) << "clip " << clip;
        EXPECT_GT(loudestAt(*timeline.audioOutput, middle), 1000) << "clip " << clip;
    }
}

} // namespace
