#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The incoming picture opens from the middle like a barn door.
class BarnDoor : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 9;

    SERIALIZE_CREATABLE_RECORD(BarnDoor);

    BarnDoor() { id = ID; }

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
