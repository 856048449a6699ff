/*
 * Describes the glass tiles with four numbers and hands them to an archive in one chain after the
 * VideoEffect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// The picture seen through a mosaic of glass tiles.
class GlassMosaic : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    // Effect::Helper neither sorts this id to an end nor removes it, so the effect keeps its place
    // among the ordinary kinds.
    static std::uint32_t constexpr ID = 27;
    static std::uint32_t constexpr GROUP = 27;

    SERIALIZE_CREATABLE_RECORD(GlassMosaic);

    GlassMosaic();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("angle") & self.angle
                & Serialize::Name("curve") & self.curve
                & Serialize::Name("repeatsh") & self.repeatsh
                & Serialize::Name("repeatsv") & self.repeatsv;
        keepKindIds(archive, self, ID, GROUP);
    }

    double angle = 0.5;
    double curve = 0.1;
    double repeatsh = 0.25;
    double repeatsv = 0.25;
};

} // namespace Effect
