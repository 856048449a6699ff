#pragma once

#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/IDataVideo.h"
#include "Zanvel/Proc/Settings.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// Works on one video frame at a time.
class IEffect : public virtual IRefCountable
{
public:
    // Takes what the effect needs of `settings`, which may go away afterwards. Settings of
    // another class, or values the effect cannot use, throw FilterException.
    virtual void SetSettings(Settings const& settings) = 0;

    // Applies the effect; `frame` may be replaced by a new frame, the old one stays unchanged.
    // Throws FilterException before the effect has its settings.
    virtual void Apply(boost::intrusive_ptr<IDataVideo>& frame) = 0;
};

} // namespace Proc
} // namespace Zanvel
