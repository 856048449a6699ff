/*
 * Keeps the four parameters of the worn tape look and archives them behind the common effect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// The look of a worn video tape.
class VHS : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 20;
    static std::uint32_t constexpr GROUP = 20;

    SERIALIZE_CREATABLE_RECORD(VHS);

    VHS();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("speed") & self.speed
                & Serialize::Name("shift") & self.shift
                & Serialize::Name("smoothness") & self.smoothness
                & Serialize::Name("relief") & self.relief;
        // Needs the base part to have been handled first, as the ids it compares with 20 are read
        // there; when self is const the call does nothing.
        keepKindIds(archive, self, ID, GROUP);
    }

    double speed = 0.07;
    double shift = 0.05;
    double smoothness = 0.07;
    double relief = 0.05;
};

} // namespace Effect
