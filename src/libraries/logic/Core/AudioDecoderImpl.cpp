/*
 * Turns one audio track of a media file into a decoded stream cut to a given length. The
 * constructor only stores its arguments; execute() runs decode(), which opens the source, picks
 * the raw stream by index, wraps it in a decoder and wraps that in a trimming filter.
 * streamDecoded() returns a reference to the member, which is null until a decode has succeeded.
 */
#include "Core/AudioDecoderImpl.h"

#include "Core/Details/MediaAccess.h"
#include "Types/String.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/SettingsFilterDurationTrimmer.h"

namespace Core {

AudioDecoderImpl::AudioDecoderImpl(Types::String const& path, int index, long long length)
    : m_path(path)
    , m_index(index)
    , m_core(Zanvel::Core::CoreManager::Instance())
    , m_length(length)
{
}

void AudioDecoderImpl::execute()
{
    try {
        decode();
    } catch (std::exception const&) {
        // A track that cannot be decoded leaves a null stream, which the media controller asks
        // for again.
    }
}

boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> const& AudioDecoderImpl::streamDecoded() const
{
    return m_decoded;
}

boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> const& AudioDecoderImpl::streamPreview(long long) const
{
    return m_preview;
}

std::set<long long> const& AudioDecoderImpl::previewPositions() const
{
    return m_positions;
}

void AudioDecoderImpl::decode()
{
    boost::intrusive_ptr<Zanvel::Proc::IStreamRaw> const raw = Details::openSource(m_path)->GetStream(m_index);
    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> const decoder = m_core->GetCodecFactory()->CreateAudioDecoder(raw);
    if (!decoder) {
        m_decoded = nullptr;
        return;
    }
    // m_length is in milliseconds and the trimmer takes microseconds, so 2000 is passed on as
    // 2000000.
    Zanvel::Proc::SettingsFilterDurationTrimmer const trimmer(Details::toMicroseconds(m_length));
    m_decoded = m_core->GetFilterFactory()->CreateAudioFilter(decoder, trimmer, Zanvel::Proc::ImplNames::DEFAULT);
}

} // namespace Core
