/*
 * Declares the shake effect as a record of five numbers, archived after the base effect's fields.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// The picture shakes like a hand-held camera.
class CameraShake : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 8;
    static std::uint32_t constexpr GROUP = 8;

    SERIALIZE_CREATABLE_RECORD(CameraShake);

    CameraShake();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        // The quoted names are handed to the archive with the values, so renaming a member must
        // leave its quoted name, shuft_x included, as it is.
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("shuft_x") & self.shuft_x
                & Serialize::Name("shuft_y") & self.shuft_y
                & Serialize::Name("rotate") & self.rotate
                & Serialize::Name("frequency") & self.frequency
                & Serialize::Name("persistence") & self.persistence;
        keepKindIds(archive, self, ID, GROUP);
    }

    // A new effect starts with these values at zero.
    double shuft_x = 0.0;
    double shuft_y = 0.0;
    double rotate = 0.0;
    double frequency = 0.0;
    double persistence = 0.0;
};

} // namespace Effect
