/*
 * Declares the archived record of a wipe kind, with a direction and an edge width beside the
 * common fields.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// A soft-edged wipe that crosses the picture in one direction.
class DirectCrossFade : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 14;

    SERIALIZE_CREATABLE_RECORD(DirectCrossFade);

    DirectCrossFade() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("direction") & self.direction
                & Serialize::Name("smoothPart") & self.smoothPart;
        keepKindId(archive, self, ID);
    }

    // 0 to 9 reach the engine settings; other values leave their default.
    std::int32_t direction = 0;
    // Goes to SetSmoothWidth of the wipe settings, the class that Wipe records convert to as well.
    std::int32_t smoothPart = 4;
};

} // namespace Transition
