/*
 * Groups the two numeric settings and the colour of this effect, and hands them to an archive in
 * one chain after the base part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Fills the parts beyond a threshold with a field colour, 0x00RRGGBB.
class ColorMixField : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    // Effect::Helper does not list this id, so sorting leaves the effect between the front and
    // back kinds.
    static std::uint32_t constexpr ID = 42;
    static std::uint32_t constexpr GROUP = 42;

    SERIALIZE_CREATABLE_RECORD(ColorMixField);

    ColorMixField();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("threshold") & self.threshold
                & Serialize::Name("contrast") & self.contrast
                & Serialize::Name("fieldColor") & self.fieldColor;
        keepKindIds(archive, self, ID, GROUP);
    }

    double threshold = 0.5;
    double contrast = 0.5;
    // Zero is black in 0x00RRGGBB.
    std::uint32_t fieldColor = 0;
};

} // namespace Effect
