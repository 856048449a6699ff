/*
 * Builds the codec policies and installs them in the media core. Each policy starts from the
 * library's defaults; the decoder and encoder ones then pass through switchOff, which disables the
 * implementations listed in a fixed table. load puts all four into the core first and only then
 * applies the stored settings, so a user's choice is laid over the tables and not the other way
 * round. It needs the application object and its settings store to exist by then.
 */
#include "Codec/CodecPolicy.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/CodecPolicyController.h"
#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/PolicyDefault.h"

#include <glog/logging.h>

#include <string>
#include <vector>

using Zanvel::Conf::IFormatCodecVideo;

namespace CodecPolicy {

namespace {

// One implementation of one codec to disable. The members are references, so a row may only name
// strings that outlive the tables, such as the library's constants.
struct SwitchedOff
{
    std::string const& codecId;
    std::string const& implementationId;
};

// Hardware decoders and encoders stay off until the user enables them in the preferences; the
// FFmpeg decoders of these two codecs are not used at all.
std::vector<SwitchedOff> const& decoderRows()
{
    static std::vector<SwitchedOff> const rows = {
        {IFormatCodecVideo::CODEC_ID_H264, IFormatCodecVideo::DECODER_CUDA_H264_IMPL},
        {IFormatCodecVideo::CODEC_ID_MPEG2VIDEO, IFormatCodecVideo::DECODER_CUDA_MPEG2_IMPL},
        {IFormatCodecVideo::CODEC_ID_VC1, IFormatCodecVideo::DECODER_CUDA_VC1_IMPL},
        {IFormatCodecVideo::CODEC_ID_WMV3, IFormatCodecVideo::DECODER_CUDA_WMV3_IMPL},
        {IFormatCodecVideo::CODEC_ID_VP6F, IFormatCodecVideo::DECODER_FFMPEG_IMPL},
        {IFormatCodecVideo::CODEC_ID_ANSI, IFormatCodecVideo::DECODER_FFMPEG_IMPL},
    };
    return rows;
}

// H.264 has two rows because each row disables a single implementation; implementations without a
// row keep the library's default.
std::vector<SwitchedOff> const& encoderRows()
{
    static std::vector<SwitchedOff> const rows = {
        {IFormatCodecVideo::CODEC_ID_H264, IFormatCodecVideo::ENCODER_NVENC_H264_IMPL},
        {IFormatCodecVideo::CODEC_ID_H264, IFormatCodecVideo::ENCODER_CUDA_H264_IMPL},
    };
    return rows;
}

boost::shared_ptr<Zanvel::App::ISettingsManager> primaryStore()
{
    Zanvel::App::Application const* application = Zanvel::App::Application::Instance();
    // A failed CHECK ends the process, in release builds too, so callers get a store that is never
    // null.
    CHECK(application) << "The codec policy reads its overrides through the application object";
    boost::shared_ptr<Zanvel::App::ISettingsManager> store = application->GetSettingsManager();
    CHECK(store) << "The application object has no settings store";
    return store;
}

// Changes the given policy in place and returns the same object, which lets the callers wrap a
// fresh policy in one expression.
PolicyPtr switchOff(PolicyPtr const& policy, std::vector<SwitchedOff> const& rows)
{
    for (SwitchedOff const& row : rows)
        policy->SetDisabled(row.codecId, row.implementationId, true);
    return policy;
}

} // namespace

PolicyPtr decoderPolicy()
{
    return switchOff(Zanvel::Proc::PolicyDefault::CreateDecoderPolicy(), decoderRows());
}

PolicyPtr encoderPolicy()
{
    return switchOff(Zanvel::Proc::PolicyDefault::CreateEncoderPolicy(), encoderRows());
}

PolicyPtr muxerPolicy()
{
    return Zanvel::Proc::PolicyDefault::CreateMuxerPolicy();
}

PolicyPtr parserPolicy()
{
    return Zanvel::Proc::PolicyDefault::CreateParserPolicy();
}

void load()
{
    Zanvel::Core::CoreManager* const core = Zanvel::Core::CoreManager::Instance();
    core->SetDecoderPolicy(decoderPolicy());
    core->SetEncoderPolicy(encoderPolicy());
    core->SetMuxerPolicy(muxerPolicy());
    core->SetParserPolicy(parserPolicy());

    using Zanvel::App::CodecPolicyController;
    boost::shared_ptr<Zanvel::App::ISettingsManager> const settings = primaryStore();
    // The overrides go to the policies the core hands back, hence after the Set calls above.
    // Muxers and parsers have no stored overrides here.
    CodecPolicyController::LoadFromSettings(core->GetDecoderPolicy(), CodecPolicyController::PREFIX_DECODER, *settings);
    CodecPolicyController::LoadFromSettings(core->GetEncoderPolicy(), CodecPolicyController::PREFIX_ENCODER, *settings);
}

} // namespace CodecPolicy
