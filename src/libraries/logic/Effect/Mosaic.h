/*
 * Holds the cell type and the two amounts of the mosaic, and walks them through an archive after
 * the VideoEffect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Cells of one colour: type 0 averaged, 1 interpolated.
class Mosaic : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 22;
    static std::uint32_t constexpr GROUP = 22;

    SERIALIZE_CREATABLE_RECORD(Mosaic);

    Mosaic();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        // The vertical amount goes before the horizontal one, each under its own name.
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("type") & self.type
                & Serialize::Name("amountVer") & self.amountVer
                & Serialize::Name("amountHor") & self.amountHor;
        keepKindIds(archive, self, ID, GROUP);
    }

    // A new object uses averaged cells, with equal amounts in both directions.
    std::int32_t type = 0;
    std::int32_t amountVer = 10;
    std::int32_t amountHor = 10;
};

} // namespace Effect
