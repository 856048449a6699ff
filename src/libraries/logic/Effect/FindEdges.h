/*
 * Keeps the settings of the edge drawing and hands them to an archive after the VideoEffect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Draws the edges of the picture.
class FindEdges : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 25;
    static std::uint32_t constexpr GROUP = 25;

    SERIALIZE_CREATABLE_RECORD(FindEdges);

    FindEdges();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        // This chain sets the archive order: blend, sensibility, type. It differs from the order
        // in which the fields are declared below.
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("blend") & self.blend
                & Serialize::Name("sensibility") & self.sensibility
                & Serialize::Name("type") & self.type;
        keepKindIds(archive, self, ID, GROUP);
    }

    std::int32_t type = 0;
    double blend = 1.0;
    double sensibility = 1.0;
};

} // namespace Effect
