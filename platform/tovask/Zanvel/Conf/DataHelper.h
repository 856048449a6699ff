#pragma once

#include "Zanvel/Core/Property.h"
#include "Zanvel/IRefCountable.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace Zanvel {
namespace Conf {

// Fits the property set of a codec description to an encoder or a container.
class IDataHelper : public IRefCountable
{
public:
    virtual void Adjust(Core::Property& codec) const = 0;
};

// The helper of a codec (`kind` IPreset::KEY_FILTER_VIDEO_CODEC or KEY_FILTER_AUDIO_CODEC, `id`
// its codec id) or of a container (`kind` IPreset::KEY_FORMAT, `id` the container). One that
// knows nothing of the codec or container leaves the set as it is. Never null.
boost::intrusive_ptr<IDataHelper> CreateDataHelper(std::string const& kind, std::string const& id);

} // namespace Conf
} // namespace Zanvel
