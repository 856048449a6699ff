/*
 * Builds the sound of one clip by wrapping the incoming stream in one filter after another:
 * volume, cut and speed change, effects, fades. Each step takes the current stream and returns the
 * one to go on with, which is the same stream when the step has nothing to do.
 */
#include "Media/SourceControllerAudio.h"

#include "Media/SourceControllerSteps.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/SettingsEffectAudioFadeInFadeOut.h"
#include "Zanvel/Proc/SettingsFilterAudioVolume.h"

namespace Media {
namespace {

using Zanvel::Proc::IEffectAudio;
using Zanvel::Proc::IFilterEffectAudio;
using Zanvel::Proc::ImplNames;
using StreamPtr = boost::intrusive_ptr<Zanvel::Proc::IStreamAudio>;

int constexpr kUnchangedVolume = 100;

boost::intrusive_ptr<Zanvel::Proc::IFilterFactory> filterFactory()
{
    return Zanvel::Core::CoreManager::Instance()->GetFilterFactory();
}

boost::intrusive_ptr<Zanvel::Proc::IEffectFactory> effectFactory()
{
    return Zanvel::Core::CoreManager::Instance()->GetEffectFactory();
}

} // namespace

SourceController::AudioSourceController::AudioSourceController()
    : Message::Details::Agent("AudioSourceController")
{
}

auto SourceController::AudioSourceController::buildStream(Source<Audio> const* source, Zanvel::Conf::SampleInfo const&,
                                                          StreamPtr const& stream, Audio const*, long long length)
    -> StreamPtr
{
    StreamPtr current = stream;
    // The level in percent becomes a factor, so 50 gives 0.5; at 100 the filter is left out
    // altogether.
    if (source->volume != kUnchangedVolume)
    {
        Zanvel::Proc::SettingsFilterAudioVolume volume;
        volume.SetVolume(source->volume / 100.0);
        current = filterFactory()->CreateAudioFilter(current, volume, ImplNames::DEFAULT);
    }
    // The cut comes before the effects and fades, so that both work on the clip's own time line,
    // which starts at 0 and lasts the range length.
    current = SourceSteps::cutAndChangeSpeed(source->from, source->to, current, length);
    current = applyEffects(source, current);
    return applyFades(source, current);
}

Types::Image* SourceController::AudioSourceController::generatePreview(Source<Audio> const*,
                                                                       Zanvel::Conf::SampleInfo const&,
                                                                       StreamPtr const&)
{
    return nullptr;
}

auto SourceController::AudioSourceController::applyEffects(Source<Audio> const* source, StreamPtr stream) -> StreamPtr
{
    boost::intrusive_ptr<IFilterEffectAudio> filter;
    for (Effect::Object const* effect : source->effects)
    {
        // Asking for the settings first means that a null or unanswered effect throws before
        // anything is added for it. The requester stays alive for the whole pass because its
        // settings are read twice below.
        std::unique_ptr<Effect::SettingsRequester> const requester = SourceSteps::requestEffectSettings(effect);
        // One filter carries all effects of the clip and is made at the first of them; a clip
        // without effects gets its stream back unwrapped.
        if (!filter)
        {
            filter = filterFactory()->CreateAudioEffectFilter(stream, ImplNames::DEFAULT);
            stream = filter;
        }
        // Every sound effect runs on the default engine, whatever the effect asks for.
        boost::intrusive_ptr<IEffectAudio> const engineEffect =
            effectFactory()->CreateAudioEffect(requester->settings->GetClassId(), ImplNames::DEFAULT);
        engineEffect->SetSettings(*requester->settings);
        filter->AddEffect(engineEffect);
    }
    return stream;
}

auto SourceController::AudioSourceController::applyFades(Source<Audio> const* source, StreamPtr stream) -> StreamPtr
{
    if (source->fadeIn == 0 && source->fadeOut == 0)
        return stream;
    boost::intrusive_ptr<IFilterEffectAudio> const filter =
        filterFactory()->CreateAudioEffectFilter(stream, ImplNames::DEFAULT);
    // This is the length after the cut and speed change, so the fade-out is measured back from the
    // clip's real end.
    long long const duration = filter->GetDuration();
    boost::intrusive_ptr<IEffectAudio> const fade = effectFactory()->CreateAudioEffect(
        Zanvel::Proc::SettingsEffectAudioFadeInFadeOut::CLASS_ID, ImplNames::DEFAULT);
    // The record keeps fades in milliseconds and the progress function counts microseconds: a fade
    // of 500 becomes 500000.
    fade->SetTimeInterval(0, duration, fadesProgress(source->fadeIn * 1000, source->fadeOut * 1000));
    filter->AddEffect(fade);
    return filter;
}

} // namespace Media
