#pragma once

#include "MediaGenerator.h"

#include "Types/String.h"

#include "Zanvel/Proc/IDataVideo.h"

#include <QTemporaryDir>

#include <fstream>
#include <string>

// The generated media files of the executor tests, written on first use and removed at exit.
struct ExecutorTestMedia
{
    static ExecutorTestMedia const& Get()
    {
        static ExecutorTestMedia const media;
        return media;
    }

    static std::string WriteFullHd(MediaGenerator const& generator)
    {
        VideoSpec spec;
        spec.width = 1920;
        spec.height = 1080;
        spec.frameCount = 2;
        spec.withAudio = false;
        return generator.WriteVideo("full_hd.mp4", spec);
    }

    std::string WriteNotMedia() const
    {
        std::string const path = folder.filePath("notes.mp4").toStdString();
        std::ofstream(path) << "These are notes about a holiday, not a video.\n";
        return path;
    }

    QTemporaryDir folder;
    MediaGenerator generator{folder.path().toStdString()};
    std::string mp4WithAudio = generator.Mp4WithAudio(); // 320x240, 25 fps, 75 frames, AAC 48 kHz
    std::string wav = generator.AudioWav();              // 3 s, 44.1 kHz stereo s16
    std::string png = generator.WriteImage("seven.png", ImageFormat::Png, 64, 48, 7);
    std::string jpeg = generator.Jpeg();
    std::string widePng = generator.WriteImage("wide.png", ImageFormat::Png, 4400, 200);
    std::string anamorphic = generator.AnamorphicMp4();
    std::string fullHd = WriteFullHd(generator);
    std::string subtitled = generator.WithSubtitleMkv();
    std::string soundWithCover = generator.SoundWithCoverMp4();
    std::string truncated = generator.TruncatedMp4();
    std::string encrypted = generator.EncryptedMp4();
    std::string notMedia = WriteNotMedia();
    std::string missing = folder.filePath("missing.mp4").toStdString();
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
