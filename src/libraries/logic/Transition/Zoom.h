#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// A crossfade while the pictures zoom in, out, or both.
class Zoom : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 19;

    SERIALIZE_CREATABLE_RECORD(Zoom);

    Zoom() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("mode") & self.mode;
        keepKindId(archive, self, ID);
    }

    std::int32_t mode = 0;
};

} // namespace Transition
