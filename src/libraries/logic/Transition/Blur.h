#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// A crossfade through a blurred picture: blur in, blur out, or both.
class Blur : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 4;

    SERIALIZE_CREATABLE_RECORD(Blur);

    Blur() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("blurType") & self.blurType;
        keepKindId(archive, self, ID);
    }

    std::int32_t blurType = 0;
};

} // namespace Transition
