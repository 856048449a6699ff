/*
 * Turns the class id of a settings object into the effect that handles it. Video effects come from
 * one table, filled on first use with fixed entries and with those of the transition kernel and
 * picture effect tables; audio effects are chosen by comparing ids. Each public method checks the
 * engine name first, but the name only decides whether the call is accepted, not which effect is
 * made. An unknown engine or class id throws FilterException.
 */
#include "Zanvel/Proc/EffectFactory.h"

#include "Zanvel/Proc/EffectAudioCrossfade.h"
#include "Zanvel/Proc/EffectAudioFadeInFadeOut.h"
#include "Zanvel/Proc/EffectAudioMixer.h"
#include "Zanvel/Proc/EffectColorspaceConverter.h"
#include "Zanvel/Proc/EffectCrossDissolve.h"
#include "Zanvel/Proc/EffectDeshake.h"
#include "Zanvel/Proc/EffectFramePassThrough.h"
#include "Zanvel/Proc/EffectImageBlender.h"
#include "Zanvel/Proc/EffectResizer.h"
#include "Zanvel/Proc/EffectVideoFadeInFadeOut.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/PictureEffects.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SettingsEffectAudioFadeInFadeOut.h"
#include "Zanvel/Proc/SettingsEffectVideoFadeInFadeOut.h"
#include "Zanvel/Proc/SettingsFrameDownloader.h"
#include "Zanvel/Proc/SettingsFrameUploader.h"
#include "Zanvel/Proc/TransitionKernels.h"

#include <functional>
#include <map>

namespace Zanvel {
namespace Proc {
namespace {

void checkEngine(std::string const& implName)
{
    if (!ImplNames::IsKnown(implName))
        ZANVEL_THROW(FilterException, "Unknown engine \"" + implName + "\"");
}

using VideoEffectCreator = std::function<boost::intrusive_ptr<IEffect>()>;

boost::intrusive_ptr<IEffect> effect(IEffect* created)
{
    // The intrusive_ptr takes the first reference to the new object, which from then on is freed
    // through its reference count.
    return boost::intrusive_ptr<IEffect>(created);
}

// The video effects by the class id of their settings: the plain ones, then one per transition
// kernel.
std::map<std::string, VideoEffectCreator> const& videoEffects()
{
    // The language runs this initialiser once, even if several threads arrive together. The map is
    // const afterwards, so lookups need no lock.
    static std::map<std::string, VideoEffectCreator> const creators = [] {
        std::map<std::string, VideoEffectCreator> table = {
            {IResize::CLASS_ID, [] { return effect(new EffectResizer); }},
            {SettingsColorspaceConverter::CLASS_ID, [] { return effect(new EffectColorspaceConverter); }},
            {SettingsFrameDownloader::CLASS_ID,
             [] { return effect(new EffectFramePassThrough(SettingsFrameDownloader::CLASS_ID)); }},
            {SettingsFrameUploader::CLASS_ID,
             [] { return effect(new EffectFramePassThrough(SettingsFrameUploader::CLASS_ID)); }},
            {SettingsEffectVideoFadeInFadeOut::CLASS_ID, [] { return effect(new EffectVideoFadeInFadeOut); }},
            {SettingsEffectImageBlender::CLASS_ID, [] { return effect(new EffectImageBlender); }},
            {SettingsTransitionCrossDissolve::CLASS_ID, [] { return effect(new EffectCrossDissolve); }},
            {SettingsEffectDeshake::CLASS_ID, [] { return effect(new EffectDeshake); }},
        };
        // The lambdas keep references to the table entries, so both tables must outlive this map.
        // emplace does not replace an existing key: an entry whose class id is already taken is
        // ignored.
        for (TransitionKernel const& kernel : TransitionKernelTable())
            table.emplace(*kernel.classId, [&kernel] { return kernel.createEffect(kernel); });
        for (PictureEffectKind const& kind : PictureEffectKindTable())
            table.emplace(*kind.classId, [&kind] { return CreatePictureEffect(kind); });
        return table;
    }();
    return creators;
}

} // namespace

boost::intrusive_ptr<IEffect> EffectFactory::CreateEffect(std::string const& classId, std::string const& implName)
{
    checkEngine(implName);
    auto const creator = videoEffects().find(classId);
    if (creator == videoEffects().end())
        ZANVEL_THROW(FilterException, "No video effect for settings of class \"" + classId + "\"");
    // The creator runs on each call, so the map holds recipes and no effect objects.
    return creator->second();
}
boost::intrusive_ptr<IEffectAudio> EffectFactory::CreateAudioEffect(std::string const& classId,
                                                                    std::string const& implName)
{
    checkEngine(implName);
    if (classId == SettingsEffectAudioFadeInFadeOut::CLASS_ID)
        return new EffectAudioFadeInFadeOut;
    // Mixing effects can also be used as IEffectAudio, so their creation is left to
    // CreateAudioMixingEffect. A new mixing class must be added both here and there to be
    // available through both methods.
    if (classId == SettingsEffectAudioMixer::CLASS_ID || classId == SettingsEffectAudioCrossfade::CLASS_ID)
        return CreateAudioMixingEffect(classId, implName);
    ZANVEL_THROW(FilterException, "No audio effect for settings of class \"" + classId + "\"");
}

boost::intrusive_ptr<IEffectAudioMixing> EffectFactory::CreateAudioMixingEffect(std::string const& classId,
                                                                                std::string const& implName)
{
    // This method also gets direct calls, so it checks the engine itself. It refuses the audio
    // fade's class id, which CreateAudioEffect accepts, because that effect is not offered as a
    // mixing one.
    checkEngine(implName);
    if (classId == SettingsEffectAudioMixer::CLASS_ID)
        return new EffectAudioMixer;
    if (classId == SettingsEffectAudioCrossfade::CLASS_ID)
        return new EffectAudioCrossfade;
    ZANVEL_THROW(FilterException, "No audio mixing effect for settings of class \"" + classId + "\"");
}

} // namespace Proc
} // namespace Zanvel
