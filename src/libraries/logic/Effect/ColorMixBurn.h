/*
 * Describes an effect with a single setting, which follows the VideoEffect part through the
 * archive.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Burns the colours.
class ColorMixBurn : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 39;
    static std::uint32_t constexpr GROUP = 39;

    SERIALIZE_CREATABLE_RECORD(ColorMixBurn);

    ColorMixBurn();

    // Self is deduced, so the same code can serve a const object and one that is being filled.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("strength") & self.strength;
        keepKindIds(archive, self, ID, GROUP);
    }

    double strength = 1.0;
};

} // namespace Effect
