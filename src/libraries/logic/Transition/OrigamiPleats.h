/*
 * Declares the archived record of a transition kind with a direction and a number beside the
 * common fields.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The outgoing picture folds together like pleated paper.
class OrigamiPleats : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 5;

    SERIALIZE_CREATABLE_RECORD(OrigamiPleats);

    OrigamiPleats() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("direction") & self.direction
                & Serialize::Name("num") & self.num;
        keepKindId(archive, self, ID);
    }

    // 0 and 1 reach the engine settings; other values leave their default.
    std::int32_t direction = 0;
    // Handed to SetNum as it is, so an untouched record passes 0.
    std::uint32_t num = 0;
};

} // namespace Transition
