/*
 * Stores one target colour and sends it through an archive behind the VideoEffect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Exchanges colours towards one colour, 0x00RRGGBB.
class ColorMixExchange : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 41;
    static std::uint32_t constexpr GROUP = 41;

    SERIALIZE_CREATABLE_RECORD(ColorMixExchange);

    ColorMixExchange();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        // The colour is tied to its quoted name, so changing that string changes what the archive
        // holds.
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("color") & self.color;
        keepKindIds(archive, self, ID, GROUP);
    }

    std::uint32_t color = 0;
};

} // namespace Effect
