/*
 * Keeps the scale and speed of the swirling zoom and archives them behind the common effect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// A swirling, pulsing zoom.
class Vertigo : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 19;
    static std::uint32_t constexpr GROUP = 19;

    SERIALIZE_CREATABLE_RECORD(Vertigo);

    Vertigo();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("scale") & self.scale
                & Serialize::Name("speed") & self.speed;
        // A record whose base part read 0 for both ids becomes 19 and 19 here, with a warning in
        // the log.
        keepKindIds(archive, self, ID, GROUP);
    }

    double scale = 0.07;
    double speed = 0.05;
};

} // namespace Effect
