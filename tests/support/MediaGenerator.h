#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small media files for the media tests, written with FFmpeg's own encoders and muxers.
//
// Every video frame and picture carries its frame number as a grid of black and white blocks in
// its upper half (8 columns by 2 rows, the most significant of 16 bits top left), big enough to
// survive lossy compression and scaling; ReadFrameCounter reads it back from decoded pixels.

// The content of an audio track: a quiet sine tone with loud short clicks on top.
struct ToneSpec
{
    int sampleRate = 48000;
    int channels = 2;
    double toneHz = 440.0;             // 0 leaves silence between the clicks
    std::vector<double> clickSeconds;  // each click starts on the sample at round(t * sampleRate)
};

struct VideoSpec
{
    int width = 320;
    int height = 240;
    int fps = 25;
    int frameCount = 75;
    int sampleAspectNum = 1;
    int sampleAspectDen = 1;
    bool withAudio = true;
    ToneSpec audio;
    // A subtitle stream, written between the video and the audio stream; Matroska only.
    bool withSubtitle = false;
    std::string container = "mp4"; // an FFmpeg muxer name
    bool fastStart = false;         // MP4: the index before the media data
    // MP4: 32 hexadecimal digits encrypt the samples with common encryption (AES-CTR).
    std::string encryptionKey;
};

enum class ImageFormat
{
    Png,
    Jpeg,
};

class MediaGenerator
{
public:
    // Files go into `folder`, which must exist. FFmpeg's log is turned down to errors for the
    // whole process, as the encoders report every file they write.
    explicit MediaGenerator(std::string folder);

    // Each writer returns the full path of the file it wrote; failures throw std::runtime_error.
    std::string WriteVideo(std::string const& fileName, VideoSpec const& spec) const;
    std::string WriteWav(std::string const& fileName, double seconds, ToneSpec const& tone) const;
    std::string WriteImage(std::string const& fileName, ImageFormat format, int width, int height,
                           int frameNumber = 0) const;
    // The first `keptFraction` of the bytes of `sourcePath`.
    std::string WriteTruncatedCopy(std::string const& sourcePath, std::string const& fileName,
                                   double keptFraction) const;

    // The standard files of the media tests.
    std::string Mp4WithAudio() const;  // 320x240, 25 fps, 75 frames; stereo 48 kHz AAC, 3 s
    std::string VideoOnlyMp4() const;  // the same picture, no audio
    std::string AudioWav() const;      // 3 s, stereo 44.1 kHz 16-bit PCM, clicks at 0.5 s steps
    std::string Png() const;           // 64x48 RGB
    std::string Jpeg() const;          // 64x48
    std::string AnamorphicMp4() const; // 720x576, sample aspect 16:15, 10 frames, no audio
    std::string WithSubtitleMkv() const; // video 0, subtitle 1, audio 2
    std::string TruncatedMp4() const;  // the first half of Mp4WithAudio; its index is lost
    std::string EncryptedMp4() const;  // Mp4WithAudio with encrypted samples
    std::string SoundWithCoverMp4() const; // 2 s of stereo AAC, then a 64x48 PNG cover picture

    // The video encoder used: "libx264" where FFmpeg has it, "mpeg4" otherwise.
    static std::string VideoEncoderName();

private:
    std::string pathOf(std::string const& fileName) const;

    std::string folder_;
};

int constexpr kFrameCounterUnreadable = -1;

// The frame number drawn into a picture, or kFrameCounterUnreadable when the blocks are not
// clearly black or white. The first min(bytesPerPixel, 3) bytes of a pixel are colour channels
// in any order (RGB24, RGBA, BGRA); bytesPerPixel 1 reads a luma plane.
int ReadFrameCounter(std::uint8_t const* pixels, int width, int height, int stride,
                     int bytesPerPixel = 3);
