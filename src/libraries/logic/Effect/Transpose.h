#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Turns the picture by `angle` degrees, a multiple of 90, kept as given.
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

    std::int32_t angle = 0;
};

} // namespace Effect
