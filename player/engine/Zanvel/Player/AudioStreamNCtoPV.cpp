/*
 * Wraps a processing audio stream in the player's stream interface. Reads, seeks, position and
 * duration go straight to the wrapped stream, while format, channels and frequency come from
 * sample information copied once at construction. The object is reference counted and deletes
 * itself on the last Release.
 */
#include "Zanvel/Player/AudioStreamNCtoPV.h"

#include "Zanvel/Conf/LayoutRecord.h"
#include "Zanvel/Exception.h"

namespace Zanvel {
namespace Player {

bool SeekPlayerStream(Proc::IStream& stream, long long time)
{
    try
    {
        long long const duration = stream.GetDuration();
        // With a duration of 5000000, a request for 5000000 or more seeks to 4999000, while
        // 4999999 is passed on as it is.
        long long const target = time < duration ? time : duration - 1000;
        stream.RequestSeek(target, nullptr);
        stream.DoSeek();
        return true;
    }
    catch (Exception const&)
    {
        return false;
    }
}

boost::intrusive_ptr<IPlayerAudioStream> AudioStreamNCtoPV::Create(boost::intrusive_ptr<Proc::IStreamAudio> stream)
{
    return new AudioStreamNCtoPV(std::move(stream));
}

AudioStreamNCtoPV::AudioStreamNCtoPV(boost::intrusive_ptr<Proc::IStreamAudio> stream) : m_stream(std::move(stream))
{
    // These placeholders remain when the stream has no codec.
    m_sampleInfo.Init(Conf::SAMPLE_FMT_NONE, -1, Conf::CH_LAYOUT_UNKNOWN);
    if (auto const codec = m_stream->GetFormatCodec())
        m_sampleInfo = codec->GetSampleInfo();
}

long AudioStreamNCtoPV::Release() const
{
    // The count is kept in a local because no member may be touched after the delete.
    long const remaining = m_count.ReleaseImpl();
    if (remaining == 0)
        delete this;
    return remaining;
}

boost::intrusive_ptr<Proc::IDataAudio> AudioStreamNCtoPV::ReadAudio(unsigned int)
{
    // The requested sample count is ignored; the wrapped stream decides how large a block is.
    return m_stream->Read();
}

bool AudioStreamNCtoPV::Seek(long long time)
{
    return SeekPlayerStream(*m_stream, time);
}

long long AudioStreamNCtoPV::GetCurTime()
{
    return m_stream->GetPosition();
}

long long AudioStreamNCtoPV::GetDuration() const
{
    return m_stream->GetDuration();
}

bool AudioStreamNCtoPV::HasData()
{
    return GetDuration() != 0;
}

int AudioStreamNCtoPV::GetFormat()
{
    return m_sampleInfo.sampleFormat;
}

int AudioStreamNCtoPV::GetChannels()
{
    return Conf::LayoutRecord::Find(m_sampleInfo.channelLayout).channelCount;
}

int AudioStreamNCtoPV::GetFrequency()
{
    return m_sampleInfo.sampleRate;
}

boost::intrusive_ptr<Proc::IStreamAudio> AudioStreamNCtoPV::GetInternal() const
{
    return m_stream;
}

} // namespace Player
} // namespace Zanvel
