/*
 * Keeps the two numbers that control the scattering and walks them through an archive after the
 * base part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Scatters the pixels.
class Diffuse : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    // The constructor and the archive code both use this constant, so a new number needs changing
    // only here.
    static std::uint32_t constexpr ID = 29;
    static std::uint32_t constexpr GROUP = 29;

    SERIALIZE_CREATABLE_RECORD(Diffuse);

    Diffuse();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("level") & self.level
                & Serialize::Name("prob") & self.prob;
        keepKindIds(archive, self, ID, GROUP);
    }

    double level = 0.05;
    double prob = 0.25;
};

} // namespace Effect
