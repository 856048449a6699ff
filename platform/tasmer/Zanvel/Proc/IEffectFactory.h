#pragma once

#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/IEffect.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace Zanvel {
namespace Proc {

class IEffectFactory : public virtual IRefCountable
{
public:
    // A new effect for settings of class `classId` on engine `implName` (ImplNames). Never null:
    // an unknown class or engine throws FilterException.
    virtual boost::intrusive_ptr<IEffect> CreateEffect(std::string const& classId, std::string const& implName) = 0;
};

} // namespace Proc
} // namespace Zanvel
