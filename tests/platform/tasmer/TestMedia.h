#pragma once

#include "MediaGenerator.h"
#include "SharedTestMedia.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/IFilterFactory.h"
#include "Zanvel/Proc/IDataVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

// The media files of the media core's tests, made once per build (tests/media).
struct TestMedia
{
    static TestMedia const& Get()
    {
        static TestMedia const media;
        return media;
    }

    std::string mp4WithAudio = SharedTestMedia("video_audio.mp4"); // 25 fps, 75 frames, AAC 48 kHz stereo
    std::string videoOnly = SharedTestMedia("video_only.mp4");
    std::string wav = SharedTestMedia("audio.wav");                // 44.1 kHz stereo s16, clicks every 0.5 s
    std::string png = SharedTestMedia("picture.png");
    std::string truncated = SharedTestMedia("truncated.mp4");
    std::string eightSeconds = SharedTestMedia("eight_seconds.mp4"); // 25 fps, 200 frames
};

int constexpr kFrameRate = 25;
int constexpr kFrameCount = 75;
long long constexpr kFrameDuration = 1000000 / kFrameRate;

// The WAV file: its sample rate and length (microseconds).
int constexpr kWavRate = 44100;
long long constexpr kWavDuration = 3000000;

// The frame number drawn into a decoded frame, read from its first plane (luma of a YUV
// frame, or the pixels of a packed RGB frame of `bytesPerPixel` bytes).
inline int FrameCounterOf(Zanvel::Proc::IDataVideo const& frame, int bytesPerPixel = 1)
{
    Zanvel::Proc::VideoPlanes const planes = frame.GetPlanes();
    Zanvel::Conf::FrameInfo const info = frame.GetFrameInfo();
    return ReadFrameCounter(planes.data[0], static_cast<int>(info.width), static_cast<int>(info.height),
                            planes.lineSize[0], bytesPerPixel);
}

// The media core's filter factory.
inline boost::intrusive_ptr<Zanvel::Proc::IFilterFactory> filters()
{
    return Zanvel::Core::CoreManager::Instance()->GetFilterFactory();
}

// Moves a stream to `time` (microseconds), as its consumers do: a request, then the seek.
template <class Stream>
void seek(Stream& stream, long long time)
{
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
}
