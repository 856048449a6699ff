/*
 * Declares the archived record of a transition kind with four wave numbers, a centre and a mode
 * beside the common fields.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// Waves run over the picture from a point while it turns into the incoming one.
class Ripple : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 17;

    SERIALIZE_CREATABLE_RECORD(Ripple);

    Ripple() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("ampMode") & self.ampMode
                & Serialize::Name("amplitude") & self.amplitude
                & Serialize::Name("period") & self.period
                & Serialize::Name("waveCount") & self.waveCount
                & Serialize::Name("center") & self.center
                & Serialize::Name("mode") & self.mode;
        keepKindId(archive, self, ID);
    }

    // The four unsigned numbers go to the engine settings unchecked, zeros included.
    std::uint32_t ampMode = 0;
    std::uint32_t amplitude = 0;
    std::uint32_t period = 0;
    std::uint32_t waveCount = 0;
    // 0 to 4 pick one of the engine's relative points; other values leave the default point.
    std::int32_t center = 0;
    // 0 and 1 reach the engine settings; other values leave their default.
    std::int32_t mode = 0;
};

} // namespace Transition
