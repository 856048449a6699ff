#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// A circle that opens on the incoming picture or closes on it.
class Circle : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 10;

    SERIALIZE_CREATABLE_RECORD(Circle);

    Circle() { id = ID; }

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
