#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The pictures are two faces of a turning cube.
class Cube : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 50;

    SERIALIZE_CREATABLE_RECORD(Cube);

    Cube() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self);
        keepKindId(archive, self, ID);
    }
};

} // namespace Transition
