/*
 * Keeps the place, size and fade times of an inset and archives them behind the common effect
 * part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// The clip as an inset over the tracks below; the default inset fills the top-right quarter.
class PictureInPicture : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 12;
    // Equal to SideBySide's GROUP, while the type ids differ (12 and 13): the two layouts replace
    // one another on a clip.
    static std::uint32_t constexpr GROUP = 32769;

    SERIALIZE_CREATABLE_RECORD(PictureInPicture);

    PictureInPicture();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("offsetX") & self.offsetX
                & Serialize::Name("offsetY") & self.offsetY
                & Serialize::Name("scaleX") & self.scaleX
                & Serialize::Name("scaleY") & self.scaleY
                & Serialize::Name("fadeInTime") & self.fadeInTime
                & Serialize::Name("fadeOutTime") & self.fadeOutTime
                & Serialize::Name("keepAspect") & self.keepAspect;
        // Compares what the base part read with 12 and 32769; if either differs, both are set
        // again.
        keepKindIds(archive, self, ID, GROUP);
    }

    // Together with scaleX the default spans 0.5 to 0.5 + 0.5 = 1.0 across the frame, and offsetY
    // with scaleY spans 0.0 to 0.5 down it.
    double offsetX = 0.5;
    double offsetY = 0.0;
    double scaleX = 0.5;
    double scaleY = 0.5;
    long long fadeInTime = 0;
    long long fadeOutTime = 0;
    bool keepAspect = true;
};

} // namespace Effect
