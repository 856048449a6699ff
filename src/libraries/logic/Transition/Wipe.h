/*
 * Holds the data of transition kind 15 as a record, adding a direction and a smoothing width to
 * the Object part.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// An edge crosses the picture and uncovers the incoming one.
class Wipe : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 15;

    SERIALIZE_CREATABLE_RECORD(Wipe);

    Wipe() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        // A new member needs its own named entry in this chain, or it is neither saved nor loaded.
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("direction") & self.direction
                & Serialize::Name("smoothWidth") & self.smoothWidth;
        keepKindId(archive, self, ID);
    }

    std::int32_t direction = 0;
    std::int32_t smoothWidth = 0;
};

} // namespace Transition
