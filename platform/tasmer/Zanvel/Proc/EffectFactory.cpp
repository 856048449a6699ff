#include "Zanvel/Proc/EffectFactory.h"

#include "Zanvel/Proc/EffectColorspaceConverter.h"
#include "Zanvel/Proc/EffectFramePassThrough.h"
#include "Zanvel/Proc/EffectResizer.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SettingsFrameDownloader.h"
#include "Zanvel/Proc/SettingsFrameUploader.h"

namespace Zanvel {
namespace Proc {

boost::intrusive_ptr<IEffect> EffectFactory::CreateEffect(std::string const& classId, std::string const& implName)
{
    if (!ImplNames::IsKnown(implName))
        ZANVEL_THROW(FilterException, "Unknown engine \"" + implName + "\"");
    if (classId == IResize::CLASS_ID)
        return new EffectResizer;
    if (classId == SettingsColorspaceConverter::CLASS_ID)
        return new EffectColorspaceConverter;
    if (classId == SettingsFrameDownloader::CLASS_ID || classId == SettingsFrameUploader::CLASS_ID)
        return new EffectFramePassThrough(classId);
    ZANVEL_THROW(FilterException, "No effect for settings of class \"" + classId + "\"");
}

} // namespace Proc
} // namespace Zanvel
