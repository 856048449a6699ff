#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// A band winds over the picture row by row and uncovers the incoming one.
class Snake : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 18;

    SERIALIZE_CREATABLE_RECORD(Snake);

    Snake() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("thickness") & self.thickness
                & Serialize::Name("smoothness") & self.smoothness;
        keepKindId(archive, self, ID);
    }

    std::uint32_t thickness = 0;
    std::uint32_t smoothness = 0;
};

} // namespace Transition
