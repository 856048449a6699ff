#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// Tiles of the incoming picture turn up at random.
class Mosaic : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 52;

    SERIALIZE_CREATABLE_RECORD(Mosaic);

    Mosaic() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self);
        keepKindId(archive, self, ID);
    }
};

} // namespace Transition
