#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// Smooth waves swell over the picture while it turns into the incoming one.
class RippleSmooth : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 33;

    SERIALIZE_CREATABLE_RECORD(RippleSmooth);

    RippleSmooth() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("freq") & self.freq
                & Serialize::Name("ampl") & self.ampl;
        keepKindId(archive, self, ID);
    }

    std::int32_t freq = 0;
    std::int32_t ampl = 0;
};

} // namespace Transition
