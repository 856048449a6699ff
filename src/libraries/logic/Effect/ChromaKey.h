/*
 * Holds the settings of the chroma key effect and hands them to an archive, with the VideoEffect
 * part first.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Makes the key colour transparent; the colour is 0xAARRGGBB.
class ChromaKey : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    // Effect::Helper spells this number out among the kinds it sorts to the back, so change both
    // together.
    static std::uint32_t constexpr ID = 15;
    static std::uint32_t constexpr GROUP = 15;

    SERIALIZE_CREATABLE_RECORD(ChromaKey);

    ChromaKey();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("color") & self.color
                & Serialize::Name("hueTolerance") & self.hueTolerance
                & Serialize::Name("noiseLevel") & self.noiseLevel;
        keepKindIds(archive, self, ID, GROUP);
    }

    // Alpha 0xFF, red 0, green 0xC8 (200), blue 0: an opaque green.
    std::uint32_t color = 0xFF00C800u;
    std::int32_t hueTolerance = 80;
    std::int32_t noiseLevel = 0;
};

} // namespace Effect
