#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// The clip fills one half of the frame: 0 left, 1 top, 2 right, 3 bottom.
class SideBySide : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 13;
    static std::uint32_t constexpr GROUP = 32769;

    SERIALIZE_CREATABLE_RECORD(SideBySide);

    SideBySide();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("mode") & self.mode;
        keepKindIds(archive, self, ID, GROUP);
    }

    std::int32_t mode = 2;
};

} // namespace Effect
