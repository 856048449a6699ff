#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The outgoing picture fades to black, then the incoming one fades in from black.
class FadeInFadeOut : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 1;

    SERIALIZE_CREATABLE_RECORD(FadeInFadeOut);

    FadeInFadeOut() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self);
        keepKindId(archive, self, ID);
    }
};

} // namespace Transition
