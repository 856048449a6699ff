/*
 * Declares the archived record of a transition kind that adds a single flag to the common fields.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// A cross opens from the centre on the incoming picture.
class Cross : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 39;

    SERIALIZE_CREATABLE_RECORD(Cross);

    Cross() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("cross2") & self.cross2;
        // Stays last, so that an id read with the base part is already in place to be checked.
        keepKindId(archive, self, ID);
    }

    // Copied unchanged into the engine settings.
    bool cross2 = false;
};

} // namespace Transition
