/*
 * Holds the radius and the choice between eroding and dilating, and passes both to an archive
 * after the VideoEffect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Erodes (type 0) or dilates (type 1) the picture.
class Erosion : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 28;
    static std::uint32_t constexpr GROUP = 28;

    SERIALIZE_CREATABLE_RECORD(Erosion);

    Erosion();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("radius") & self.radius
                & Serialize::Name("type") & self.type;
        keepKindIds(archive, self, ID, GROUP);
    }

    double radius = 0.01;
    // A new object erodes; set 1 to dilate with the same radius.
    std::int32_t type = 0;
};

} // namespace Effect
