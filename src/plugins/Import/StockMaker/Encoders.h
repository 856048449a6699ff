#pragma once

#include <QImage>

#include <string>
#include <vector>

// Writes the stock media with FFmpeg's encoders and muxers; failures throw std::runtime_error.
namespace StockMaker {

// Interleaved stereo samples in [-1, 1] at 44100 Hz, written as an MP3 file.
void writeMp3(std::string const& path, std::vector<float> const& stereo);

// Frames of one size, written as an MPEG-4 part 2 video in the muxer the name's extension
// calls for (".avi" or ".mov").
class VideoWriter
{
public:
    VideoWriter(std::string const& path, int width, int height, int framesPerSecond);
    ~VideoWriter();

    VideoWriter(VideoWriter const&) = delete;
    VideoWriter& operator=(VideoWriter const&) = delete;

    void write(QImage const& frame);
    // Drains the encoder and closes the file.
    void finish();

private:
    struct State;
    State* state;
};

int constexpr kSampleRate = 44100;

} // namespace StockMaker
