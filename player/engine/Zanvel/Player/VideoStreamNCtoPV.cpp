/*
 * Adapts a processing video stream to the player's stream interface. Frame rate and size are read
 * once from the codec settings at construction, while seeking, position, duration and reading go
 * to the wrapped stream on every call. The Make functions at the end turn a null stream into a
 * null result before anything is wrapped.
 */
#include "Zanvel/Player/VideoStreamNCtoPV.h"

#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Player/AudioStreamNCtoPV.h"

namespace Zanvel {
namespace Player {

namespace {

double frameRateOf(Core::Property const& settings)
{
    if (!Conf::ChildExists(settings, Conf::IFormatCodecVideo::TAG_FPS))
        return 0.0;
    Conf::Ratio const fps = Conf::GetRatio(Conf::GetChild(settings, Conf::IFormatCodecVideo::TAG_FPS));
    // A ratio of 30000 over 1001 gives about 29.97; a denominator of zero or less gives 0.0 and
    // avoids the division.
    return fps.den > 0 ? static_cast<double>(fps.num) / static_cast<double>(fps.den) : 0.0;
}

int sideOf(Core::Property const& settings, std::string const& key)
{
    return Conf::ChildExists(settings, key) ? static_cast<int>(Conf::GetChild(settings, key).GetInt()) : 0;
}

} // namespace

boost::intrusive_ptr<IPlayerVideoStream> VideoStreamNCtoPV::Create(boost::intrusive_ptr<Proc::IStreamVideo> stream)
{
    return new VideoStreamNCtoPV(std::move(stream));
}

VideoStreamNCtoPV::VideoStreamNCtoPV(boost::intrusive_ptr<Proc::IStreamVideo> stream) : m_stream(std::move(stream))
{
    // The stream is used unchecked here, so it must not be null. Without a codec the rate and both
    // sides keep their initial 0.
    auto const codec = m_stream->GetFormatCodec();
    if (!codec)
        return;
    Core::Property const& settings = codec->GetProperties();
    m_frameRate = frameRateOf(settings);
    m_width = sideOf(settings, Conf::IFormatCodecVideo::TAG_WIDTH);
    m_height = sideOf(settings, Conf::IFormatCodecVideo::TAG_HEIGHT);
}

long VideoStreamNCtoPV::Release() const
{
    long const remaining = m_count.ReleaseImpl();
    if (remaining == 0)
        delete this;
    return remaining;
}

bool VideoStreamNCtoPV::Seek(long long time)
{
    return SeekPlayerStream(*m_stream, time);
}

long long VideoStreamNCtoPV::GetCurTime()
{
    return m_stream->GetPosition();
}

long long VideoStreamNCtoPV::GetDuration() const
{
    return m_stream->GetDuration();
}

boost::intrusive_ptr<Proc::IDataVideo> VideoStreamNCtoPV::ReadImage()
{
    return m_stream->Read();
}

bool VideoStreamNCtoPV::SkipVideo(unsigned int frames)
{
    // Only the last read decides: asking for 3 frames when 2 are left gives false, and so does
    // asking for 0.
    bool gotFrame = false;
    for (unsigned int read = 0; read < frames; ++read)
        gotFrame = ReadImage() != nullptr;
    return gotFrame;
}

bool VideoStreamNCtoPV::HasData()
{
    // A negative duration counts as data; only exactly 0 does not.
    return GetDuration() != 0;
}

boost::intrusive_ptr<Proc::IStreamVideo> VideoStreamNCtoPV::GetInternal() const
{
    return m_stream;
}

boost::intrusive_ptr<IPlayerAudioStream> MakePlayerAudioStreamInt(boost::intrusive_ptr<Proc::IStreamAudio> stream)
{
    return stream ? AudioStreamNCtoPV::Create(std::move(stream)) : nullptr;
}

boost::intrusive_ptr<IPlayerVideoStream> MakePlayerVideoStreamInt(boost::intrusive_ptr<Proc::IStreamVideo> stream)
{
    return stream ? VideoStreamNCtoPV::Create(std::move(stream)) : nullptr;
}

} // namespace Player
} // namespace Zanvel
