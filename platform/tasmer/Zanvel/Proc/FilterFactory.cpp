#include "Zanvel/Proc/FilterFactory.h"

#include "Zanvel/Proc/AudioConverter.h"
#include "Zanvel/Proc/AudioReblocker.h"
#include "Zanvel/Proc/FilterDurationTrimmer.h"
#include "Zanvel/Proc/FilterEffectVideo.h"
#include "Zanvel/Proc/FilterFrameRate.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SettingsAudioGenerator.h"
#include "Zanvel/Proc/SettingsFilterDurationTrimmer.h"
#include "Zanvel/Proc/SettingsFilterFrameRate.h"
#include "Zanvel/Proc/SettingsResizer.h"
#include "Zanvel/Proc/StreamAudioGenerator.h"

namespace Zanvel {
namespace Proc {
namespace {

void checkEngine(std::string const& implName)
{
    if (!ImplNames::IsKnown(implName))
        ZANVEL_THROW(FilterException, "Unknown engine \"" + implName + "\"");
}

template <class Stream>
void checkSource(boost::intrusive_ptr<Stream> const& source)
{
    if (!source)
        ZANVEL_THROW(FilterException, "A filter needs a source stream");
}

// What an effect filter's frames are: the source's, resized where the effect resizes.
boost::intrusive_ptr<Conf::IFormatCodecVideo const> describeEffectOutput(IStreamVideo const& source,
                                                                         Settings const& settings)
{
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> const format = source.GetFormatCodec();
    auto const* resizer = dynamic_cast<SettingsResizer const*>(&settings);
    if (!format || !resizer)
        return format;
    boost::intrusive_ptr<Conf::IFormatCodecVideo> resized = format->Clone();
    resized->SetFrameInfo(resizer->GetOutputFrameSize(format->GetFrameInfo()));
    return resized;
}

} // namespace

FilterFactory::FilterFactory(boost::intrusive_ptr<IEffectFactory> effects)
    : effects_(std::move(effects))
{
}

boost::intrusive_ptr<IStreamVideo> FilterFactory::CreateVideoFilterStream(boost::intrusive_ptr<IStreamVideo> const& decoder,
                                                                          std::string const& implName)
{
    checkEngine(implName);
    checkSource(decoder);
    // Decoding streams deliver timed frames in main memory already; they are read directly.
    return decoder;
}

boost::intrusive_ptr<IStreamVideo> FilterFactory::CreateVideoFilter(boost::intrusive_ptr<IStreamVideo> const& source,
                                                                    Settings const& settings,
                                                                    std::string const& implName)
{
    checkEngine(implName);
    checkSource(source);
    if (auto const* frameRate = dynamic_cast<SettingsFilterFrameRate const*>(&settings))
        return new FilterFrameRate(source, frameRate->GetFrameRate());
    if (auto const* trimmer = dynamic_cast<SettingsFilterDurationTrimmer const*>(&settings))
        return new FilterDurationTrimmerVideo(source, trimmer->GetDuration());

    boost::intrusive_ptr<IEffect> effect = effects_->CreateEffect(settings.GetClassId(), implName);
    effect->SetSettings(settings);
    return new FilterEffectVideo(source, effect, describeEffectOutput(*source, settings));
}

boost::intrusive_ptr<IStreamAudio> FilterFactory::CreateAudioFilter(boost::intrusive_ptr<IStreamAudio> const& source,
                                                                    Settings const& settings,
                                                                    std::string const& implName)
{
    checkEngine(implName);
    checkSource(source);
    if (auto const* trimmer = dynamic_cast<SettingsFilterDurationTrimmer const*>(&settings))
        return new FilterDurationTrimmerAudio(source, trimmer->GetDuration());
    ZANVEL_THROW(FilterException, "No audio filter for settings of class \"" + settings.GetClassId() + "\"");
}

boost::intrusive_ptr<IStream> FilterFactory::CreateStream(Settings const& settings, std::string const& implName)
{
    checkEngine(implName);
    if (auto const* generator = dynamic_cast<SettingsAudioGenerator const*>(&settings))
        return new StreamAudioGenerator(*generator);
    ZANVEL_THROW(FilterException, "No stream for settings of class \"" + settings.GetClassId() + "\"");
}

boost::intrusive_ptr<IAudioConverter> FilterFactory::CreateAudioConverter(boost::intrusive_ptr<IStreamAudio> const& source,
                                                                          std::string const& implName) const
{
    checkEngine(implName);
    checkSource(source);
    return AudioConverter::Create(source);
}

boost::intrusive_ptr<IAudioReblocker> FilterFactory::CreateAudioReblocker(boost::intrusive_ptr<IStreamAudio> const& source,
                                                                          std::string const& implName) const
{
    checkEngine(implName);
    checkSource(source);
    return AudioReblocker::Create(source);
}

} // namespace Proc
} // namespace Zanvel
