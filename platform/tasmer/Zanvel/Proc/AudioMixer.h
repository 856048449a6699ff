/*
 * Presents an audio map through the mixer interface: inputs are added here, while reading and
 * seeking are left to the map.
 */
#pragma once

#include "Zanvel/Proc/IAudioMixer.h"
#include "Zanvel/Proc/SmartMapAudio.h"
#include "Zanvel/Proc/StreamBase.h"

#include <vector>

namespace Zanvel {
namespace Proc {

// The audio mixer as an audio map on which every input lies from 0.
class AudioMixer : public StreamBase<IAudioMixer>
{
public:
    static boost::intrusive_ptr<AudioMixer> Create();

    void AddInput(boost::intrusive_ptr<IStreamAudio> const& stream, int volume) override;

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;
    void DoSeek() override;
    bool GetSeekResult() override;
    Core::Property GetStatistic() const override;
    void Terminate() override;
    bool IsTerminated() const override;
    void ReleaseInternalData() override;

    boost::intrusive_ptr<IDataAudio> Read() override;
    boost::intrusive_ptr<Conf::IFormatCodecAudio const> GetFormatCodec() const override;

private:
    // Private, so that instances come from Create() and are held by an intrusive_ptr from the
    // start.
    AudioMixer();

    // Set in the constructor and never replaced, which lets the methods forward to it without a
    // null check.
    boost::intrusive_ptr<SmartMapAudio> const map_;
    // What the map returned for each added input, in the order of the AddInput() calls.
    std::vector<boost::intrusive_ptr<IMappedStreamAudio>> inputs_;
};

} // namespace Proc
} // namespace Zanvel
