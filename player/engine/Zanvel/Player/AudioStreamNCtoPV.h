#pragma once

#include "Zanvel/Conf/SampleInfo.h"
#include "Zanvel/Player/IPlayerAudioStream.h"
#include "Zanvel/RefCountImpl.h"

namespace Zanvel {
namespace Player {

// The player's view of a processing audio stream.
class AudioStreamNCtoPV : public IPlayerAudioStream
{
public:
    static boost::intrusive_ptr<IPlayerAudioStream> Create(boost::intrusive_ptr<Proc::IStreamAudio> stream);

    long AddRef() const override { return m_count.AddRefImpl(); }
    long Release() const override;
    long GetRefCount() const override { return m_count.GetRefCountImpl(); }

    boost::intrusive_ptr<Proc::IDataAudio> ReadAudio(unsigned int samples) override;
    // Seeks to `time`, or one millisecond before the end for a time at or past it.
    bool Seek(long long time) override;
    long long GetCurTime() override;
    long long GetDuration() const override;
    bool HasData() override;
    int GetFormat() override;
    int GetChannels() override;
    int GetFrequency() override;
    boost::intrusive_ptr<Proc::IStreamAudio> GetInternal() const override;

private:
    explicit AudioStreamNCtoPV(boost::intrusive_ptr<Proc::IStreamAudio> stream);

    boost::intrusive_ptr<Proc::IStreamAudio> const m_stream;
    Conf::SampleInfo m_sampleInfo;
    RefCountImpl m_count;
};

// Requests and performs a seek of `stream` to `time`, clamped to one millisecond before its
// end; false when the stream throws.
bool SeekPlayerStream(Proc::IStream& stream, long long time);

} // namespace Player
} // namespace Zanvel
