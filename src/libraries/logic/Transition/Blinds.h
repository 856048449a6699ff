/*
 * Declares the archived record of one transition kind, made of the common fields and a mode.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The incoming picture appears through slats like opening blinds.
class Blinds : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 21;

    SERIALIZE_CREATABLE_RECORD(Blinds);

    Blinds() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("mode") & self.mode;
        // Comes after the base part, which may just have read another id.
        keepKindId(archive, self, ID);
    }

    // 0 selects DOWN in the engine settings; other values leave their default.
    std::int32_t mode = 0;
};

} // namespace Transition
