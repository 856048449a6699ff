/*
 * Declares the archived record of a transition kind with a direction and two strengths beside the
 * common fields.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The outgoing picture pans and zooms while the incoming one fades in.
class KenBurns : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 3;

    SERIALIZE_CREATABLE_RECORD(KenBurns);

    KenBurns() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("direction") & self.direction
                & Serialize::Name("fade") & self.fade
                & Serialize::Name("zoom") & self.zoom;
        keepKindId(archive, self, ID);
    }

    // 0 to 8 reach the engine settings; other values leave their default.
    std::int32_t direction = 0;
    // Signed in the archive but cast to unsigned for the engine settings, with no range check;
    // zoom goes the same way.
    std::int32_t fade = 0;
    std::int32_t zoom = 0;
};

} // namespace Transition
