/*
 * Keeps one opacity factor and archives it after the common effect part, whose ids are then
 * checked against this kind's.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// The clip's opacity, 0 transparent to 1 opaque.
class Opacity : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 16;
    static std::uint32_t constexpr GROUP = 16;

    SERIALIZE_CREATABLE_RECORD(Opacity);

    Opacity();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("opacity") & self.opacity;
        // id and uniqueId arrive with the VideoEffect part, so a check placed before it would be
        // undone by the read.
        keepKindIds(archive, self, ID, GROUP);
    }

    double opacity = 1.0;
};

} // namespace Effect
