#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// A lens runs over the picture and leaves the incoming one behind it.
class Lens : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 23;

    SERIALIZE_CREATABLE_RECORD(Lens);

    Lens() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("mode") & self.mode;
        keepKindId(archive, self, ID);
    }

    std::int32_t mode = 0;
};

} // namespace Transition
