/*
 * Holds the data of transition kind 35 as a record: four brush values are archived after the
 * Object part, and keepKindId closes the pass.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// A wet brush paints the incoming picture over the outgoing one.
class Waterbrush : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 35;

    SERIALIZE_CREATABLE_RECORD(Waterbrush);

    Waterbrush() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("angle") & self.angle
                & Serialize::Name("size") & self.size
                & Serialize::Name("rough") & self.rough
                & Serialize::Name("type") & self.type;
        keepKindId(archive, self, ID);
    }

    std::int32_t angle = 0;
    // Unlike angle and type, size and rough start above zero, so a default-made record has 10 and
    // 70 here.
    std::int32_t size = 10;
    std::int32_t rough = 70;
    std::int32_t type = 0;
};

} // namespace Transition
