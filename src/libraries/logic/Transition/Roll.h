/*
 * Declares the archived record of a transition kind with a size, a direction and a type beside the
 * common fields.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The outgoing picture rolls up, or the incoming one unrolls.
class Roll : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 36;

    SERIALIZE_CREATABLE_RECORD(Roll);

    Roll() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("size") & self.size
                & Serialize::Name("dir") & self.dir
                & Serialize::Name("type") & self.type;
        keepKindId(archive, self, ID);
    }

    // Cast to unsigned for the engine settings, without a range check.
    std::int32_t size = 0;
    // 0 to 3 are handed on; other values leave the settings' default.
    std::int32_t dir = 0;
    // 0 and 1 are handed on, checked apart from dir.
    std::int32_t type = 0;
};

} // namespace Transition
