#pragma once

#include "Zanvel/Conf/SampleFormats.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/StreamBase.h"

#include <vector>

// An audio stream over samples held in memory: a mono signal (full scale at +-1) copied into
// every channel, delivered in blocks of a fixed number of samples as 16-bit or float samples.
class MemoryAudioStream : public Zanvel::Proc::StreamBase<Zanvel::Proc::IStreamAudio>
{
public:
    struct Format
    {
        int sampleRate = 44100;
        int channels = 1;
        Zanvel::Conf::SampleFormats sampleFormat = Zanvel::Conf::SAMPLE_FMT_S16;
        int blockSamples = 1152;
    };

    MemoryAudioStream(std::vector<float> signal, Format const& format);

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<Zanvel::Proc::IStream> reference) override;
    void DoSeek() override;
    Zanvel::Core::Property GetStatistic() const override;
    void ReleaseInternalData() override;

    boost::intrusive_ptr<Zanvel::Proc::IDataAudio> Read() override;
    boost::intrusive_ptr<Zanvel::Conf::IFormatCodecAudio const> GetFormatCodec() const override;

    // Blocks delivered since construction.
    int BlocksRead() const { return blocksRead_; }

private:
    long long timeOfSample(long long sample) const;

    std::vector<float> signal_;
    Format format_;
    long long next_ = 0;
    long long requestedSeek_ = -1;
    int blocksRead_ = 0;
};

// Test signals at `sampleRate`: silence, a quiet 440 Hz tone, loud 2 ms clicks.
std::vector<float> Silence(int sampleRate, double seconds);
std::vector<float> QuietTone(int sampleRate, double seconds);
void AddClicks(std::vector<float>& signal, int sampleRate, std::vector<double> const& clickSeconds);
// Clicks every 60 / bpm seconds from `first` up to `seconds`.
std::vector<double> ClickTimes(double bpm, double first, double seconds);
