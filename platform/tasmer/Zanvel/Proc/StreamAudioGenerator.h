#pragma once

#include "Zanvel/Proc/DataAudioFF.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/SettingsAudioGenerator.h"
#include "Zanvel/Proc/StreamBase.h"

#include <optional>

namespace Zanvel {
namespace Proc {

// Silence of a given duration in blocks of a fixed number of samples (the last one shorter).
// Block times follow the sample count, so blocks join without gaps.
class StreamAudioGenerator : public StreamBase<IStreamAudio>
{
public:
    // Throws FilterException for a duration, block size or rate of 0 or below, ProcException
    // for a sample format or layout that blocks cannot have.
    explicit StreamAudioGenerator(SettingsAudioGenerator const& settings);

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;
    void DoSeek() override;
    Core::Property GetStatistic() const override;
    void ReleaseInternalData() override;

    boost::intrusive_ptr<IDataAudio> Read() override;
    boost::intrusive_ptr<Conf::IFormatCodecAudio const> GetFormatCodec() const override;

private:
    long long timeOfSample(long long sample) const;
    // The first sample that starts at or after `time`.
    long long sampleAt(long long time) const;

    SettingsAudioGenerator settings_;
    long long totalSamples_;
    boost::intrusive_ptr<Conf::IFormatCodecAudio const> format_;
    // One block of silence that every delivered block shares.
    boost::intrusive_ptr<DataAudioFF> silence_;
    long long nextSample_;
    std::optional<long long> requestedSeek_;
    long long blocksRead_ = 0;
};

} // namespace Proc
} // namespace Zanvel
