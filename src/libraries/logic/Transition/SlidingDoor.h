/*
 * Holds the data of transition kind 11 as a record, adding a single direction to what Object
 * carries.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The outgoing picture parts in two halves that slide away.
class SlidingDoor : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 11;

    SERIALIZE_CREATABLE_RECORD(SlidingDoor);

    // convertToSettings picks the engine settings by this id, so a new record must carry it from
    // the start.
    SlidingDoor() { id = ID; }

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
