/*
 * Keeps the number of the chosen colour scheme and archives it behind the common effect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Old colour schemes: 0 retro, 1 seventies, 2 grayscale, 3 sepia.
class RetroColors : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 4;
    static std::uint32_t constexpr GROUP = 4;

    SERIALIZE_CREATABLE_RECORD(RetroColors);

    RetroColors();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("type") & self.type;
        keepKindIds(archive, self, ID, GROUP);
    }

    // Hides the inherited type() by name within this class; the virtual method is still reached
    // through an Object or VideoEffect reference.
    std::int32_t type = 0;
};

} // namespace Effect
