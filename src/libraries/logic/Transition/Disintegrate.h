/*
 * Declares the archived record of a transition kind that adds one unsigned size to the common
 * fields.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The outgoing picture falls apart in grains.
class Disintegrate : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 25;

    SERIALIZE_CREATABLE_RECORD(Disintegrate);

    Disintegrate() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("size") & self.size;
        keepKindId(archive, self, ID);
    }

    // Passed to SetNum of the engine settings without a range check, so the 0 of a fresh record is
    // passed too.
    std::uint32_t size = 0;
};

} // namespace Transition
