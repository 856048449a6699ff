/*
 * Holds the kept area and the aspect flag of a crop, and passes both to an archive after the
 * VideoEffect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include "Types/Rect.h"

#include <cstdint>

namespace Effect {

// Keeps the part of the frame inside `rect`.
class Crop : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 31;
    static std::uint32_t constexpr GROUP = 31;

    SERIALIZE_CREATABLE_RECORD(Crop);

    Crop();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("rect") & self.rect
                & Serialize::Name("keepAspect") & self.keepAspect;
        keepKindIds(archive, self, ID, GROUP);
    }

    // The same starting area as in Mask, so a new crop already cuts the frame before anyone sets
    // `rect`.
    Types::Rect rect{0.25, 0.25, 0.75, 0.75};
    bool keepAspect = true;
};

} // namespace Effect
