#include "Zanvel/Core/CodecFactory.h"

#include "Zanvel/Conf/IFormatCodec.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/TrackDecoder.h"

namespace Zanvel {
namespace Core {

CodecFactory::CodecFactory(CoreManager const& core)
    : core_(core)
{
}

std::vector<std::string> CodecFactory::GetDecoderImplementations(std::string const& codecId, bool usableOnly) const
{
    std::string const& ffmpeg = Conf::IFormatCodec::DECODER_FFMPEG_IMPL;
    if (!Proc::TrackDecoder::CanDecode(codecId))
        return {};
    CoreManager::PolicyPtr const policy = usableOnly ? core_.GetDecoderPolicy() : nullptr;
    if (policy && policy->IsDisabled(codecId, ffmpeg))
        return {};
    return {ffmpeg};
}

boost::intrusive_ptr<Proc::IStreamVideo> CodecFactory::CreateVideoDecoder(boost::intrusive_ptr<Proc::IStreamRaw> const& raw)
{
    checkDecodable(raw);
    return Proc::DecodingStreamVideo::Create(raw);
}

boost::intrusive_ptr<Proc::IStreamAudio> CodecFactory::CreateAudioDecoder(boost::intrusive_ptr<Proc::IStreamRaw> const& raw)
{
    checkDecodable(raw);
    return Proc::DecodingStreamAudio::Create(raw);
}

void CodecFactory::checkDecodable(boost::intrusive_ptr<Proc::IStreamRaw> const& raw) const
{
    if (!raw)
        ZANVEL_THROW(Proc::ProcException, "No stream to decode");
    boost::intrusive_ptr<Conf::IFormatCodec const> const codec = raw->GetFormatCodecBase();
    if (!codec || !Conf::ChildExists(codec->GetProperties(), Conf::IFormatCodec::TAG_CODEC_ID))
        ZANVEL_THROW(Proc::ProcException, "The codec of stream " + std::to_string(raw->GetIndex()) + " is unknown");
    std::string const& codecId = Conf::GetChild(codec->GetProperties(), Conf::IFormatCodec::TAG_CODEC_ID).GetString();
    if (GetDecoderImplementations(codecId, true).empty())
        ZANVEL_THROW(Proc::ProcException, "No usable decoder for codec \"" + codecId + "\"");
}

} // namespace Core
} // namespace Zanvel
