#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Turns the picture by `angle` degrees, a multiple of 90, kept as given. Whoever turns a picture
// by it turns it by quarterTurns().
class Transpose : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 35;
    static std::uint32_t constexpr GROUP = 35;

    SERIALIZE_CREATABLE_RECORD(Transpose);

    Transpose();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("angle") & self.angle;
        keepKindIds(archive, self, ID, GROUP);
    }

    // The quarter turns nearest to the angle within one full turn, halves up: 0 to 3, so that
    // the work stays bounded whatever a file holds; -90 is three quarter turns, 45 one.
    int quarterTurns() const;

    std::int32_t angle = 0;
};

} // namespace Effect
