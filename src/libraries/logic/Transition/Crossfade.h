#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The incoming picture shows through the outgoing one in proportion to the progress.
class Crossfade : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 2;

    SERIALIZE_CREATABLE_RECORD(Crossfade);

    Crossfade() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self);
        keepKindId(archive, self, ID);
    }
};

} // namespace Transition
