/*
 * Declares the record of a transition kind without fields of its own, archiving the common part
 * alone.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The incoming picture arrives in pieces.
class Pieces : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 40;

    SERIALIZE_CREATABLE_RECORD(Pieces);

    Pieces() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self);
        // An id other than 40 read with the base part is set back to 40 here.
        keepKindId(archive, self, ID);
    }
};

} // namespace Transition
