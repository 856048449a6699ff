/*
 * Carries the stroke settings of one effect object; a single template walks the base part and then
 * the four fields through an archive.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Brush strokes of colour.
class ColorBrush : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    // Not among the ids that Effect::Helper sorts to either end, so this effect ranks in the
    // middle of a list.
    static std::uint32_t constexpr ID = 37;
    static std::uint32_t constexpr GROUP = 37;

    SERIALIZE_CREATABLE_RECORD(ColorBrush);

    ColorBrush();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("pType") & self.pType
                & Serialize::Name("angle") & self.angle
                & Serialize::Name("size") & self.size
                & Serialize::Name("rough") & self.rough;
        keepKindIds(archive, self, ID, GROUP);
    }

    std::int32_t pType = 0;
    std::int32_t angle = 45;
    std::int32_t size = 10;
    std::int32_t rough = 10;
};

} // namespace Effect
