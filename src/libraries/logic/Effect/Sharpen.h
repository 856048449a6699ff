/*
 * Keeps the sharpening strength and archives it behind the common effect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Sharpens the picture by `level`.
class Sharpen : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 2;
    static std::uint32_t constexpr GROUP = 2;

    SERIALIZE_CREATABLE_RECORD(Sharpen);

    Sharpen();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("level") & self.level;
        // A record read with id 7 and group id 2 leaves here with 2 and 2, and the pair it came
        // with is logged.
        keepKindIds(archive, self, ID, GROUP);
    }

    double level = 0.0;
};

} // namespace Effect
