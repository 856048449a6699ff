/*
 * Holds the nine correction values of the effect and passes them to an archive in one chain, after
 * the VideoEffect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Manual colour correction.
class ManualEnhance : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    // Effect::Helper writes this number out twice: among the kinds sorted to the front and among
    // those removed as independent of the cut. Change all three places together.
    static std::uint32_t constexpr ID = 23;
    // Differs from ID, so code that compares uniqueId must use this constant and not the kind
    // number.
    static std::uint32_t constexpr GROUP = 32770;

    SERIALIZE_CREATABLE_RECORD(ManualEnhance);

    ManualEnhance();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("gamma") & self.gamma
                & Serialize::Name("highlights") & self.highlights
                & Serialize::Name("shadows") & self.shadows
                & Serialize::Name("brightness") & self.brightness
                & Serialize::Name("contrast") & self.contrast
                & Serialize::Name("saturation") & self.saturation
                & Serialize::Name("hue") & self.hue
                & Serialize::Name("temperature") & self.temperature
                & Serialize::Name("tint") & self.tint;
        keepKindIds(archive, self, ID, GROUP);
    }

    // Gamma and saturation are doubles that start at 1.0; the integer corrections start at 0.
    double gamma = 1.0;
    std::int32_t highlights = 0;
    std::int32_t shadows = 0;
    std::int32_t brightness = 0;
    std::int32_t contrast = 0;
    double saturation = 1.0;
    std::int32_t hue = 0;
    std::int32_t temperature = 0;
    std::int32_t tint = 0;
};

} // namespace Effect
