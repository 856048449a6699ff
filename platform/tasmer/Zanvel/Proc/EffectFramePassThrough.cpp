#include "Zanvel/Proc/EffectFramePassThrough.h"

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/ProcException.h"

#include <utility>

namespace Zanvel {
namespace Proc {

EffectFramePassThrough::EffectFramePassThrough(std::string classId)
    : classId_(std::move(classId))
{
}

void EffectFramePassThrough::SetSettings(Settings const& settings)
{
    if (settings.GetClassId() != classId_)
        ZANVEL_THROW(FilterException, "The " + classId_ + " effect cannot take settings of " + settings.GetClassId());
}

void EffectFramePassThrough::Apply(boost::intrusive_ptr<IDataVideo>& frame)
{
    // What passes must already be a frame in main memory; anything else is an error here.
    DataVideoFF::From(frame.get());
}

} // namespace Proc
} // namespace Zanvel
