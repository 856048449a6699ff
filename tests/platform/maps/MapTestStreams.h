#pragma once

#include "MemoryAudioStream.h"

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/SettingsStreamOneFrame.h"
#include "Zanvel/Proc/StreamBase.h"
#include "Zanvel/Proc/StreamOneFrameVideo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <utility>
#include <vector>

// Streams made in memory for the map tests, and what their frames and blocks hold.

long long constexpr kMs = 1000;
long long constexpr kFrameDuration = 40 * kMs;

struct Colour
{
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
};

inline std::ostream& operator<<(std::ostream& out, Colour const& colour)
{
    return out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ", " << colour.alpha << ")";
}

Colour constexpr kRed{255, 0, 0, 255};
Colour constexpr kGreen{0, 255, 0, 255};
Colour constexpr kBlue{0, 0, 255, 255};
Colour constexpr kTransparent{0, 0, 0, 0};

// A BGRA frame of one colour.
inline boost::intrusive_ptr<Zanvel::Proc::DataVideoFF> ColourFrame(Colour const& colour, unsigned width = 8,
                                                                 unsigned height = 8)
{
    auto frame = Zanvel::Proc::DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, width, height, 1, 1);
    frame->Fill(0, 0, 0, 0, static_cast<std::uint8_t>(colour.red), static_cast<std::uint8_t>(colour.green),
                static_cast<std::uint8_t>(colour.blue), static_cast<std::uint8_t>(colour.alpha));
    return frame;
}

// `duration` of one colour in frames of kFrameDuration.
inline boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> ColourStream(Colour const& colour, long long duration,
                                                                   unsigned width = 8, unsigned height = 8)
{
    auto frame = ColourFrame(colour, width, height);
    frame->SetDuration(kFrameDuration);
    auto stream = Zanvel::Proc::StreamOneFrameVideo::Create(frame);
    stream->SetSettings(Zanvel::Proc::SettingsStreamOneFrame(static_cast<int>(duration / kFrameDuration)));
    return stream;
}

// The pixel at (x, y) of a BGRA frame.
inline Colour PixelOf(Zanvel::Proc::IDataVideo const& frame, unsigned x = 0, unsigned y = 0)
{
    EXPECT_EQ(frame.GetPixFmt(), Zanvel::PIX_FMT_BGRA);
    Zanvel::Proc::VideoPlanes const planes = frame.GetPlanes();
    std::uint8_t const* pixel = planes.data[0] + static_cast<std::ptrdiff_t>(y) * planes.lineSize[0] + x * 4;
    return Colour{pixel[2], pixel[1], pixel[0], pixel[3]};
}

inline bool Near(Colour const& a, Colour const& b, int tolerance = 1)
{
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance
           && std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

template <class Stream>
void Seek(Stream& stream, long long time)
{
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
}

// The frame at `time` of `stream`, after a seek.
inline boost::intrusive_ptr<Zanvel::Proc::IDataVideo> FrameAt(Zanvel::Proc::IStreamVideo& stream, long long time)
{
    Seek(stream, time);
    return stream.Read();
}

int constexpr kSampleRate = 48000;

// `seconds` of a mono sine of `hz` (0: a constant level) at `amplitude` (1 is full scale).
inline std::vector<float> Tone(double amplitude, double hz, double seconds)
{
    std::vector<float> signal(static_cast<std::size_t>(std::lround(seconds * kSampleRate)));
    for (std::size_t index = 0; index < signal.size(); ++index) {
        double const phase = 2.0 * M_PI * hz * static_cast<double>(index) / kSampleRate;
        signal[index] = static_cast<float>(amplitude * (hz == 0.0 ? 1.0 : std::sin(phase)));
    }
    return signal;
}

// A tone as a stream of float samples in blocks of `blockSamples`.
inline boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> ToneStream(double amplitude, double hz, double seconds,
                                                                  int blockSamples = 1000)
{
    MemoryAudioStream::Format format;
    format.sampleRate = kSampleRate;
    format.channels = 1;
    format.sampleFormat = Zanvel::Conf::SAMPLE_FMT_FLT;
    format.blockSamples = blockSamples;
    return new MemoryAudioStream(Tone(amplitude, hz, seconds), format);
}

// The samples of every block from the stream's position on, as floats (the blocks must be
// float samples), and the time of the first block.
struct Sound
{
    long long firstTime = -1;
    std::vector<float> samples;
};

inline Sound ReadSound(Zanvel::Proc::IStreamAudio& stream)
{
    Sound sound;
    long long expected = -1;
    while (boost::intrusive_ptr<Zanvel::Proc::IDataAudio> block = stream.Read()) {
        EXPECT_EQ(block->GetSampleInfo().sampleFormat, Zanvel::Conf::SAMPLE_FMT_FLT);
        if (sound.firstTime < 0)
            sound.firstTime = block->GetTime();
        else
            EXPECT_EQ(block->GetTime(), expected) << "blocks follow each other without gaps";
        expected = block->GetTime() + block->GetDuration();
        std::size_t const count = static_cast<std::size_t>(block->GetSampleCount() * block->GetChannelCount());
        std::size_t const at = sound.samples.size();
        sound.samples.resize(at + count);
        std::memcpy(sound.samples.data() + at, block->GetBuffer()->GetData(), count * sizeof(float));
    }
    return sound;
}

// Passes its source on and counts how often it is told to release its data.
template <class Interface>
class ReleaseCounter : public Zanvel::Proc::FilterBase<Interface>
{
public:
    explicit ReleaseCounter(boost::intrusive_ptr<Interface> source)
        : Zanvel::Proc::FilterBase<Interface>(std::move(source))
    {
    }

    long long GetDuration() const override { return this->source().GetDuration(); }
    long long GetPosition() override { return this->source().GetPosition(); }
    void RequestSeek(long long time, boost::intrusive_ptr<Zanvel::Proc::IStream> reference) override
    {
        this->source().RequestSeek(time, std::move(reference));
    }
    void ReleaseInternalData() override
    {
        ++releases;
        Zanvel::Proc::FilterBase<Interface>::ReleaseInternalData();
    }
    auto Read() -> decltype(std::declval<Interface&>().Read()) override { return this->source().Read(); }

    int releases = 0;
};
