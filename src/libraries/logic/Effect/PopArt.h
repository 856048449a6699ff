/*
 * Keeps the colour and tiling parameters of the pop-art look and archives them behind the common
 * effect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Tiles of the picture in posterised pop-art colours; `amount` tiles a row and a column.
class PopArt : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 17;
    static std::uint32_t constexpr GROUP = 17;

    SERIALIZE_CREATABLE_RECORD(PopArt);

    PopArt();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("saturation") & self.saturation
                & Serialize::Name("hue") & self.hue
                & Serialize::Name("offset") & self.offset
                & Serialize::Name("levels") & self.levels
                & Serialize::Name("amount") & self.amount;
        // Follows the base part because that is where the ids are read; the fields of this class
        // play no part in the check.
        keepKindIds(archive, self, ID, GROUP);
    }

    double saturation = 0.0;
    double hue = 0.0;
    double offset = 0.0;
    std::int32_t levels = 1;
    // Counts tiles along one side, so the total is its square: the default 1 gives a single tile,
    // 3 would give nine.
    std::int32_t amount = 1;
};

} // namespace Effect
