#include "Zanvel/Proc/EffectFactory.h"

#include "Zanvel/Proc/EffectAudioCrossfade.h"
#include "Zanvel/Proc/EffectAudioFadeInFadeOut.h"
#include "Zanvel/Proc/EffectAudioMixer.h"
#include "Zanvel/Proc/EffectColorspaceConverter.h"
#include "Zanvel/Proc/EffectCrossDissolve.h"
#include "Zanvel/Proc/EffectFramePassThrough.h"
#include "Zanvel/Proc/EffectImageBlender.h"
#include "Zanvel/Proc/EffectResizer.h"
#include "Zanvel/Proc/EffectVideoFadeInFadeOut.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SettingsEffectAudioFadeInFadeOut.h"
#include "Zanvel/Proc/SettingsEffectVideoFadeInFadeOut.h"
#include "Zanvel/Proc/SettingsFrameDownloader.h"
#include "Zanvel/Proc/SettingsFrameUploader.h"

namespace Zanvel {
namespace Proc {
namespace {

void checkEngine(std::string const& implName)
{
    if (!ImplNames::IsKnown(implName))
        ZANVEL_THROW(FilterException, "Unknown engine \"" + implName + "\"");
}

} // namespace

boost::intrusive_ptr<IEffect> EffectFactory::CreateEffect(std::string const& classId, std::string const& implName)
{
    checkEngine(implName);
    if (classId == IResize::CLASS_ID)
        return new EffectResizer;
    if (classId == SettingsColorspaceConverter::CLASS_ID)
        return new EffectColorspaceConverter;
    if (classId == SettingsFrameDownloader::CLASS_ID || classId == SettingsFrameUploader::CLASS_ID)
        return new EffectFramePassThrough(classId);
    if (classId == SettingsEffectVideoFadeInFadeOut::CLASS_ID)
        return new EffectVideoFadeInFadeOut;
    if (classId == SettingsEffectImageBlender::CLASS_ID)
        return new EffectImageBlender;
    if (classId == SettingsTransitionCrossDissolve::CLASS_ID)
        return new EffectCrossDissolve;
    ZANVEL_THROW(FilterException, "No video effect for settings of class \"" + classId + "\"");
}

boost::intrusive_ptr<IEffectAudio> EffectFactory::CreateAudioEffect(std::string const& classId,
                                                                    std::string const& implName)
{
    checkEngine(implName);
    if (classId == SettingsEffectAudioFadeInFadeOut::CLASS_ID)
        return new EffectAudioFadeInFadeOut;
    if (classId == SettingsEffectAudioMixer::CLASS_ID || classId == SettingsEffectAudioCrossfade::CLASS_ID)
        return CreateAudioMixingEffect(classId, implName);
    ZANVEL_THROW(FilterException, "No audio effect for settings of class \"" + classId + "\"");
}

boost::intrusive_ptr<IEffectAudioMixing> EffectFactory::CreateAudioMixingEffect(std::string const& classId,
                                                                                std::string const& implName)
{
    checkEngine(implName);
    if (classId == SettingsEffectAudioMixer::CLASS_ID)
        return new EffectAudioMixer;
    if (classId == SettingsEffectAudioCrossfade::CLASS_ID)
        return new EffectAudioCrossfade;
    ZANVEL_THROW(FilterException, "No audio mixing effect for settings of class \"" + classId + "\"");
}

} // namespace Proc
} // namespace Zanvel
