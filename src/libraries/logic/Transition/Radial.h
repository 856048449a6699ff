#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// A hand sweeps around the centre and uncovers the incoming picture.
class Radial : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 13;

    SERIALIZE_CREATABLE_RECORD(Radial);

    Radial() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("direction") & self.direction;
        keepKindId(archive, self, ID);
    }

    std::int32_t direction = 0;
};

} // namespace Transition
