#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Pictures of one preset fly over the clip.
class FlyingObjects : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 11;
    static std::uint32_t constexpr GROUP = 11;

    // The sets of flying pictures, one per stock preset. Int-based, so that any stored number
    // is a value of the type and can be checked before use.
    enum Presets : std::int32_t
    {
        Autumn = 0,
        Baloons = 1,
        Bunny = 2,
        Cupids = 3,
        Gifts = 4,
        Halloween = 5,
        Hearts = 6,
        LoveLetter = 7,
        PaperPlanes = 8,
        RainyDay = 9,
        Roses = 10,
        Sakura = 11,
        Stars = 12,
        Up = 13,
        Winter1 = 14,
        Winter2 = 15,
    };

    SERIALIZE_CREATABLE_RECORD(FlyingObjects);

    FlyingObjects();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("preset") & self.preset;
        keepKindIds(archive, self, ID, GROUP);
    }

    Presets preset = Autumn;
};

} // namespace Effect
