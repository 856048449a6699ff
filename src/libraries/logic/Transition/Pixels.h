/*
 * Declares the archived record of a transition kind that adds a type number to the common fields.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The picture turns coarse, changes, and sharpens again.
class Pixels : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 41;

    SERIALIZE_CREATABLE_RECORD(Pixels);

    Pixels() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("type") & self.type;
        keepKindId(archive, self, ID);
    }

    // 0 and 1 reach the engine settings; other values leave their default, though the archive
    // keeps them as they are.
    std::int32_t type = 0;
};

} // namespace Transition
