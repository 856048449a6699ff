/*
 * Decides which FFmpeg codec implementation a stream may use and builds the decoding or encoding
 * stream with it. Both directions first ask what exists and then drop what the core's current
 * policy disables. Decoders are checked by checkDecodable before a stream is made; encoders are
 * chosen by usableEncoder, which takes the first usable name from a fixed table. The policies are
 * read from the core at each call, so a changed policy applies to the next stream created.
 */
#include "Zanvel/Core/CodecFactory.h"

#include "Zanvel/Conf/IFormatCodec.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/EncodingStreamAudio.h"
#include "Zanvel/Proc/EncodingStreamVideo.h"
#include "Zanvel/Proc/ProcessingError.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/TrackDecoder.h"

namespace Zanvel {
namespace Core {

namespace {

struct EncoderRow
{
    std::string codecId;
    std::vector<std::string> encoders; // libavcodec encoder names, in the order they are tried
};

// The encoders of each codec that exports write.
std::vector<EncoderRow> const& encoderRows()
{
    // The order within a row is the order of preference, as usableEncoder takes the first name
    // that passes. A codec without a row cannot be encoded, whatever FFmpeg offers.
    static std::vector<EncoderRow> const rows = {
        {"h264", {"libx264"}},
        {"mpeg4", {"mpeg4"}},
        {"vp9", {"libvpx-vp9"}},
        {"vp8", {"libvpx"}},
        {"aac", {"aac"}},
        {"mp3", {"libmp3lame"}},
        {"opus", {"libopus"}},
        {"vorbis", {"libvorbis"}},
        {"pcm_s16le", {"pcm_s16le"}},
    };
    return rows;
}

// The pointer leads into the static table, so it stays valid after the call; null means the codec
// has no row.
std::vector<std::string> const* encodersOf(std::string const& codecId)
{
    for (EncoderRow const& row : encoderRows())
    {
        if (row.codecId == codecId)
            return &row.encoders;
    }
    return nullptr;
}

} // namespace

// The core is still being constructed when it passes itself in, so only the reference is kept
// here.
CodecFactory::CodecFactory(CoreManager const& core)
    : core_(core)
{
}

std::vector<std::string> CodecFactory::GetDecoderImplementations(std::string const& codecId, bool usableOnly) const
{
    std::string const& ffmpeg = Conf::IFormatCodec::DECODER_FFMPEG_IMPL;
    if (!Proc::TrackDecoder::CanDecode(codecId))
        return {};
    // Without usableOnly the policy stays null and filters nothing, which is also how an unset
    // policy slot behaves.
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

std::vector<std::string> CodecFactory::GetEncoderImplementations(std::string const& codecId, bool usableOnly) const
{
    std::vector<std::string> found;
    std::vector<std::string> const* encoders = encodersOf(codecId);
    if (!encoders)
        return found;
    // Fetched once before the loop, so that all encoders of the row are judged by the same policy
    // even if another thread replaces it meanwhile.
    CoreManager::PolicyPtr const policy = usableOnly ? core_.GetEncoderPolicy() : nullptr;
    for (std::string const& encoder : *encoders)
    {
        // A name in the table may be missing from the FFmpeg at hand, so each one is looked up
        // before the policy is asked.
        if (Proc::EncodingStreamBase::EncoderExists(encoder) && !(policy && policy->IsDisabled(codecId, encoder)))
            found.push_back(encoder);
    }
    return found;
}

std::string CodecFactory::usableEncoder(Core::Property const& settings) const
{
    using namespace Proc::TranscodingErrors;
    if (!Conf::ChildExists(settings, Conf::IFormatCodec::TAG_CODEC_ID))
        Proc::ThrowTranscodingError(INVALID_PRESET, {}, 0, "The codec settings name no codec");
    std::string const& codecId = Conf::GetChild(settings, Conf::IFormatCodec::TAG_CODEC_ID).GetString();
    // An empty result has two causes, told apart by asking again without the policy. For "h264"
    // with libx264 present but disabled, the second list holds "libx264" and the error is
    // ENCODER_REFUSED; a codec without a row gives two empty lists and ENCODER_NOT_FOUND.
    std::vector<std::string> const usable = GetEncoderImplementations(codecId, true);
    if (!usable.empty())
        return usable.front();
    if (GetEncoderImplementations(codecId, false).empty())
        Proc::ThrowTranscodingError(ENCODER_NOT_FOUND, codecId, 0, "No encoder for codec \"" + codecId + "\"");
    Proc::ThrowTranscodingError(ENCODER_REFUSED, codecId, 0, "The encoders of codec \"" + codecId + "\" are switched off");
}

boost::intrusive_ptr<Proc::IStreamEncoded> CodecFactory::CreateVideoEncoder(boost::intrusive_ptr<Proc::IStreamVideo> const& source,
                                                                            Core::Property const& settings)
{
    return Proc::EncodingStreamVideo::Create(source, settings, usableEncoder(settings));
}

boost::intrusive_ptr<Proc::IStreamEncoded> CodecFactory::CreateAudioEncoder(boost::intrusive_ptr<Proc::IStreamAudio> const& source,
                                                                            Core::Property const& settings)
{
    return Proc::EncodingStreamAudio::Create(source, settings, usableEncoder(settings));
}

void CodecFactory::checkDecodable(boost::intrusive_ptr<Proc::IStreamRaw> const& raw) const
{
    if (!raw)
        ZANVEL_THROW(Proc::ProcException, "No stream to decode");
    boost::intrusive_ptr<Conf::IFormatCodec const> const codec = raw->GetFormatCodecBase();
    // Streams that are neither video nor audio have no format at all, and a codec FFmpeg does not
    // know leaves the format without its id; both are refused before the id is read.
    if (!codec || !Conf::ChildExists(codec->GetProperties(), Conf::IFormatCodec::TAG_CODEC_ID))
        ZANVEL_THROW(Proc::ProcException, "The codec of stream " + std::to_string(raw->GetIndex()) + " is unknown");
    std::string const& codecId = Conf::GetChild(codec->GetProperties(), Conf::IFormatCodec::TAG_CODEC_ID).GetString();
    if (GetDecoderImplementations(codecId, true).empty())
        ZANVEL_THROW(Proc::ProcException, "No usable decoder for codec \"" + codecId + "\"");
}

} // namespace Core
} // namespace Zanvel
