/*
 * Holds the data of transition kind 8 as a record, with one direction value on top of the Object
 * part.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The outgoing picture smears away in one direction.
class Smear : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 8;

    SERIALIZE_CREATABLE_RECORD(Smear);

    Smear() { id = ID; }

    // Self is a template parameter so that one field list can serve both const and mutable
    // records.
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
