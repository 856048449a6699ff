/*
 * Declares the archived record of a transition kind shaped by four signed numbers beside the
 * common fields.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// Blades sweep around the centre and uncover the incoming picture.
class Pinwheel : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 34;

    SERIALIZE_CREATABLE_RECORD(Pinwheel);

    Pinwheel() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("num") & self.num
                & Serialize::Name("freq") & self.freq
                & Serialize::Name("ampl") & self.ampl
                & Serialize::Name("smooth") & self.smooth;
        // Needs the base part read before it, since that is where a stranger id comes in.
        keepKindId(archive, self, ID);
    }

    // None of the four numbers is range-checked on the way to the engine settings; zeros are
    // passed on as well.
    std::int32_t num = 0;
    std::int32_t freq = 0;
    std::int32_t ampl = 0;
    std::int32_t smooth = 0;
};

} // namespace Transition
