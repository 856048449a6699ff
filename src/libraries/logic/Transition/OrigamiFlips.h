#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The outgoing picture turns over in flaps that show the incoming one on their backs.
class OrigamiFlips : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 7;

    SERIALIZE_CREATABLE_RECORD(OrigamiFlips);

    OrigamiFlips() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("num") & self.num
                & Serialize::Name("direction") & self.direction;
        keepKindId(archive, self, ID);
    }

    std::uint32_t num = 0;
    std::int32_t direction = 0;
};

} // namespace Transition
