#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The outgoing picture folds along its middle like a valley fold.
class OrigamiValley : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 6;

    SERIALIZE_CREATABLE_RECORD(OrigamiValley);

    OrigamiValley() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self);
        keepKindId(archive, self, ID);
    }
};

} // namespace Transition
