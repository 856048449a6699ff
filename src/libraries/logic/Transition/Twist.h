/*
 * Holds the data of transition kind 37 as a record, made of the Object part and a type.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The outgoing picture twists away.
class Twist : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 37;

    SERIALIZE_CREATABLE_RECORD(Twist);

    Twist() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("type") & self.type;
        keepKindId(archive, self, ID);
    }

    // Selects within this kind and is separate from the inherited id, which names the kind itself.
    std::int32_t type = 0;
};

} // namespace Transition
