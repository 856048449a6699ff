#pragma once

#include "MediaGenerator.h"
#include "SharedTestMedia.h"

#include "Types/String.h"

#include "Zanvel/Proc/IDataVideo.h"

#include <string>

// The media files of the executor tests, made once per build (tests/media).
struct ExecutorTestMedia
{
    static ExecutorTestMedia const& Get()
    {
        static ExecutorTestMedia const media;
        return media;
    }

    std::string folder = PELORIN_TEST_MEDIA_DIR;
    std::string mp4WithAudio = SharedTestMedia("video_audio.mp4"); // 320x240, 25 fps, 75 frames, AAC 48 kHz
    std::string wav = SharedTestMedia("audio.wav");                // 3 s, 44.1 kHz stereo s16
    std::string png = SharedTestMedia("seven.png");                // 64x48, numbered 7
    std::string jpeg = SharedTestMedia("picture.jpg");
    std::string widePng = SharedTestMedia("wide.png");             // 4400x200
    std::string anamorphic = SharedTestMedia("anamorphic.mp4");
    std::string fullHd = SharedTestMedia("full_hd.mp4");           // 1920x1080, 2 frames, no audio
    std::string subtitled = SharedTestMedia("subtitled.mkv");
    std::string soundWithCover = SharedTestMedia("sound_cover.mp4");
    std::string truncated = SharedTestMedia("truncated.mp4");
    std::string encrypted = SharedTestMedia("encrypted.mp4");
    std::string notMedia = SharedTestMedia("notes.mp4");
    std::string missing = folder + "/missing.mp4";
};

int constexpr kFrameRate = 25;
int constexpr kFrameCount = 75;

inline Types::String PathOf(std::string const& path)
{
    return Types::String(QString::fromStdString(path));
}

// The frame number drawn into a decoded frame: read from the luma plane of a YUV frame, or
// from the pixels of a packed RGB frame.
inline int FrameCounterOf(Zanvel::Proc::IDataVideo const& frame)
{
    int bytesPerPixel = 1;
    switch (frame.GetPixFmt()) {
    case Zanvel::PIX_FMT_RGB24:
        bytesPerPixel = 3;
        break;
    case Zanvel::PIX_FMT_RGBA:
    case Zanvel::PIX_FMT_BGRA:
    case Zanvel::PIX_FMT_RGB0:
    case Zanvel::PIX_FMT_BGR0:
        bytesPerPixel = 4;
        break;
    default:
        break;
    }
    Zanvel::Proc::VideoPlanes const planes = frame.GetPlanes();
    Zanvel::Conf::FrameInfo const info = frame.GetFrameInfo();
    return ReadFrameCounter(planes.data[0], static_cast<int>(info.width), static_cast<int>(info.height),
                            planes.lineSize[0], bytesPerPixel);
}
