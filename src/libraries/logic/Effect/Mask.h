/*
 * Keeps the area to censor together with the settings of its look, and hands them to an archive in
 * one chain after the VideoEffect part. The constructor sets only the kind values, so the look of
 * a new mask comes from the field defaults.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include "Types/Rect.h"

#include <cstdint>

namespace Effect {

// Censors the area of `rect` with a matte or a blur.
class Mask : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 32;
    static std::uint32_t constexpr GROUP = 32;

    SERIALIZE_CREATABLE_RECORD(Mask);

    Mask();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        // A new setting needs its own named entry in this chain as well as a field, or it will not
        // go through the archive.
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("rect") & self.rect
                & Serialize::Name("maskType") & self.maskType
                & Serialize::Name("frameType") & self.frameType
                & Serialize::Name("borderType") & self.borderType
                & Serialize::Name("width") & self.width
                & Serialize::Name("invertType") & self.invertType
                & Serialize::Name("opacity") & self.opacity
                & Serialize::Name("presetId") & self.presetId;
        keepKindIds(archive, self, ID, GROUP);
    }

    Types::Rect rect{0.25, 0.25, 0.75, 0.75};
    std::int32_t maskType = 1;
    std::int32_t frameType = 0;
    std::int32_t borderType = 1;
    double width = 0.8;
    std::int32_t invertType = 0;
    double opacity = 0.9;
    std::int32_t presetId = 0;
};

} // namespace Effect
