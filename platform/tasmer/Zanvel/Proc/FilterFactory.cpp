/*
 * Builds the processing streams and helpers behind the factory interface. Each creating method
 * first checks the engine name and then, where it takes a source stream, that the stream is not
 * null. The settings-driven methods pick a class by the dynamic type of the settings object, and
 * the video one falls back to the effect factory for settings it does not know itself. The other
 * methods make one fixed kind of object, and the caller sets it up further through its interface.
 */
#include "Zanvel/Proc/FilterFactory.h"

#include "Zanvel/Proc/AudioConverter.h"
#include "Zanvel/Proc/AudioMixer.h"
#include "Zanvel/Proc/AudioReblocker.h"
#include "Zanvel/Proc/FilterAudioVolume.h"
#include "Zanvel/Proc/FilterDurationTrimmer.h"
#include "Zanvel/Proc/FilterEffectAudio.h"
#include "Zanvel/Proc/FilterEffectVideo.h"
#include "Zanvel/Proc/FilterFrameRate.h"
#include "Zanvel/Proc/FilterOverlay.h"
#include "Zanvel/Proc/FilterResizer.h"
#include "Zanvel/Proc/FilterSpeedUpAudio.h"
#include "Zanvel/Proc/FilterSpeedUpVideo.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SettingsAudioGenerator.h"
#include "Zanvel/Proc/SettingsFilterAudioVolume.h"
#include "Zanvel/Proc/SettingsFilterDurationTrimmer.h"
#include "Zanvel/Proc/SettingsFilterFrameRate.h"
#include "Zanvel/Proc/SettingsFilterSpeedUp.h"
#include "Zanvel/Proc/SmartMapAudio.h"
#include "Zanvel/Proc/SmartMapVideo.h"
#include "Zanvel/Proc/StreamAudioGenerator.h"
#include "Zanvel/Proc/TimeWindow.h"

namespace Zanvel {
namespace Proc {
namespace {

// Guards each creating method. Most of them use the name for nothing else; CreateVideoFilter also
// hands it to the effect factory. As this check runs before checkSource, a call with both a wrong
// name and a null source reports the name.
void checkEngine(std::string const& implName)
{
    if (!ImplNames::IsKnown(implName))
        ZANVEL_THROW(FilterException, "Unknown engine \"" + implName + "\"");
}

// A template because the sources come as video and as audio stream pointers. It refuses null here,
// before any filter or helper is constructed around the stream.
template <class Stream>
void checkSource(boost::intrusive_ptr<Stream> const& source)
{
    if (!source)
        ZANVEL_THROW(FilterException, "A filter needs a source stream");
}

} // namespace

FilterFactory::FilterFactory(boost::intrusive_ptr<IEffectFactory> effects)
    : effects_(std::move(effects))
{
}

// Gives back the very stream it was given, with one more reference and no wrapper, so a seek or
// read on the result acts on the decoder itself. With no filter constructor involved, checkSource
// is what keeps a null from being returned.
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
    // The settings class decides the filter, not the class id: each cast gives null unless the
    // object is of that type or derived from it, and the first match wins. These three change
    // timing or length, and so are filters of their own instead of effects on single frames.
    if (auto const* frameRate = dynamic_cast<SettingsFilterFrameRate const*>(&settings))
        return new FilterFrameRate(source, frameRate->GetFrameRate());
    if (auto const* trimmer = dynamic_cast<SettingsFilterDurationTrimmer const*>(&settings))
        return new FilterDurationTrimmerVideo(source, trimmer->GetDuration());
    if (auto const* speedUp = dynamic_cast<SettingsFilterSpeedUp const*>(&settings))
        return new FilterSpeedUpVideo(source, speedUp->GetSpeedUp());

    // Settings that matched none of the casts are taken to describe an effect and looked up by
    // class id. This is the one place where effects_ is used, so the outcome for an unknown id
    // rests with that factory.
    boost::intrusive_ptr<IEffect> effect = effects_->CreateEffect(settings.GetClassId(), implName);
    // The effect gets its settings before it joins the filter, so the filter returned is ready for
    // its first Read.
    effect->SetSettings(settings);
    // The new filter is owned by a smart pointer at once, so it is freed if AddEffect throws, as
    // it does for a null effect.
    boost::intrusive_ptr<FilterEffectVideo> filter(new FilterEffectVideo(source));
    filter->AddEffect(effect);
    return filter;
}

// Works like CreateVideoFilter but without the fallback to effects. Frame-rate settings are not
// among the casts either, so they end in the exception below.
boost::intrusive_ptr<IStreamAudio> FilterFactory::CreateAudioFilter(boost::intrusive_ptr<IStreamAudio> const& source,
                                                                    Settings const& settings,
                                                                    std::string const& implName)
{
    checkEngine(implName);
    checkSource(source);
    if (auto const* trimmer = dynamic_cast<SettingsFilterDurationTrimmer const*>(&settings))
        return new FilterDurationTrimmerAudio(source, trimmer->GetDuration());
    if (auto const* speedUp = dynamic_cast<SettingsFilterSpeedUp const*>(&settings))
        return new FilterSpeedUpAudio(source, speedUp->GetSpeedUp());
    if (auto const* volume = dynamic_cast<SettingsFilterAudioVolume const*>(&settings))
        return new FilterAudioVolume(source, volume->GetVolume());
    // The message names the class id, as that is what tells the caller which settings object found
    // no match.
    ZANVEL_THROW(FilterException, "No audio filter for settings of class \"" + settings.GetClassId() + "\"");
}

boost::intrusive_ptr<IFilterResizer> FilterFactory::CreateResizer(boost::intrusive_ptr<IStreamVideo> const& source,
                                                                  std::string const& implName)
{
    checkEngine(implName);
    checkSource(source);
    // The resizer starts without settings and hands frames on unscaled until its SetSettings is
    // called.
    return new FilterResizer(source);
}

boost::intrusive_ptr<ITimeWindow> FilterFactory::CreateTimeWindow(std::string const& implName)
{
    checkEngine(implName);
    // A time window is made without a source, so the engine name is all there is to check.
    return new TimeWindow;
}

boost::intrusive_ptr<IFilterEffectVideo> FilterFactory::CreateVideoEffectFilter(boost::intrusive_ptr<IStreamVideo> const& source,
                                                                                std::string const& implName)
{
    checkEngine(implName);
    checkSource(source);
    // The chain is empty at first and frames pass unchanged; the caller fills it with AddEffect.
    // CreateVideoFilter, in contrast, returns the same kind of filter with one effect already in
    // it.
    return new FilterEffectVideo(source);
}

boost::intrusive_ptr<IFilterEffectAudio> FilterFactory::CreateAudioEffectFilter(boost::intrusive_ptr<IStreamAudio> const& source,
                                                                                std::string const& implName)
{
    checkEngine(implName);
    checkSource(source);
    return new FilterEffectAudio(source);
}

// Makes a stream that starts from settings alone, with no source to read. Audio generator settings
// are the one kind accepted; others end in the exception.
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

// Takes no source, unlike the converter and the re-blocker, so nothing but the engine name can be
// refused here.
boost::intrusive_ptr<IAudioMixer> FilterFactory::CreateAudioMixer(std::string const& implName) const
{
    checkEngine(implName);
    return AudioMixer::Create();
}

boost::intrusive_ptr<ISmartMapVideo> FilterFactory::CreateSmartMapVideo(std::string const& implName) const
{
    checkEngine(implName);
    return SmartMapVideo::Create();
}

boost::intrusive_ptr<ISmartMapAudio> FilterFactory::CreateSmartMapAudio(std::string const& implName) const
{
    checkEngine(implName);
    return SmartMapAudio::Create();
}

boost::intrusive_ptr<IFilterOverlay> FilterFactory::CreateOverlayFilter(boost::intrusive_ptr<IStreamVideo> const& source,
                                                                        std::string const& implName) const
{
    checkEngine(implName);
    checkSource(source);
    // Until a provider is set on the filter, it returns the source's frames as they are.
    return FilterOverlay::Create(source);
}

} // namespace Proc
} // namespace Zanvel
