#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The picture flashes white and comes back as the incoming one.
class Flash : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 48;

    SERIALIZE_CREATABLE_RECORD(Flash);

    Flash() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self);
        keepKindId(archive, self, ID);
    }
};

} // namespace Transition
