/*
 * Mixes streams by placing each on an internal audio map with a gain of its own. Reading, seeking,
 * statistics and termination are forwarded to that map, and the mixer keeps no position or end
 * state besides, so the two cannot disagree.
 */
#include "Zanvel/Proc/AudioMixer.h"

namespace Zanvel {
namespace Proc {

boost::intrusive_ptr<AudioMixer> AudioMixer::Create()
{
    return new AudioMixer;
}

AudioMixer::AudioMixer()
    : map_(SmartMapAudio::Create())
{
}

void AudioMixer::AddInput(boost::intrusive_ptr<IStreamAudio> const& stream, int volume)
{
    // The volume is a percentage: 50 becomes a gain of 0.5 and 150 one of 1.5, while 0 is still
    // accepted. Dividing by 100.0 keeps the fraction that integer division would drop.
    if (volume < 0)
        ZANVEL_THROW(FilterException, "A mixer input cannot have a volume below 0");
    inputs_.push_back(map_->PlaceStreamWithGain(stream, volume / 100.0));
}

long long AudioMixer::GetDuration() const
{
    return map_->GetDuration();
}

long long AudioMixer::GetPosition()
{
    return map_->GetPosition();
}

void AudioMixer::RequestSeek(long long time, boost::intrusive_ptr<IStream> reference)
{
    map_->RequestSeek(time, std::move(reference));
}

void AudioMixer::DoSeek()
{
    map_->DoSeek();
}

bool AudioMixer::GetSeekResult()
{
    return map_->GetSeekResult();
}

Core::Property AudioMixer::GetStatistic() const
{
    return map_->GetStatistic();
}

void AudioMixer::Terminate()
{
    map_->Terminate();
}

bool AudioMixer::IsTerminated() const
{
    return map_->IsTerminated();
}

void AudioMixer::ReleaseInternalData()
{
    map_->ReleaseInternalData();
}

boost::intrusive_ptr<IDataAudio> AudioMixer::Read()
{
    return map_->Read();
}

boost::intrusive_ptr<Conf::IFormatCodecAudio const> AudioMixer::GetFormatCodec() const
{
    return map_->GetFormatCodec();
}

} // namespace Proc
} // namespace Zanvel
