#pragma once

#include "MediaGenerator.h"

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/IDataVideo.h"

#include <QTemporaryDir>

#include <string>

// The generated media files of the tests, written on first use and removed at exit.
struct TestMedia
{
    static TestMedia const& Get()
    {
        static TestMedia const media;
        return media;
    }

    QTemporaryDir folder;
    MediaGenerator generator{folder.path().toStdString()};
    std::string mp4WithAudio = generator.Mp4WithAudio(); // 25 fps, 75 frames, AAC 48 kHz stereo
    std::string videoOnly = generator.VideoOnlyMp4();
    std::string wav = generator.AudioWav();              // 44.1 kHz stereo s16, clicks every 0.5 s
    std::string png = generator.Png();
    std::string truncated = generator.TruncatedMp4();
    std::string eightSeconds = generator.WriteVideo("eight_seconds.mp4", eightSecondsSpec()); // 25 fps, 200 frames

private:
    static VideoSpec eightSecondsSpec()
    {
        VideoSpec spec;
        spec.frameCount = 200;
        spec.withAudio = false;
        return spec;
    }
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
