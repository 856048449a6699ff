/*
 * Keeps the two colours of this effect and passes them to an archive after the VideoEffect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Sets two colours apart; colours are 0x00RRGGBB.
class ColorMixDistinguish : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 40;
    static std::uint32_t constexpr GROUP = 40;

    SERIALIZE_CREATABLE_RECORD(ColorMixDistinguish);

    ColorMixDistinguish();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("distinguish") & self.distinguish
                & Serialize::Name("separation") & self.separation;
        // Receives the same constants that the constructor assigns, once the base part has gone
        // through the archive.
        keepKindIds(archive, self, ID, GROUP);
    }

    // In 0x00RRGGBB a zero is black, so both colours start out black.
    std::uint32_t distinguish = 0;
    std::uint32_t separation = 0;
};

} // namespace Effect
