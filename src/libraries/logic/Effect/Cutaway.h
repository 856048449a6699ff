#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// The clip covers the whole frame over the tracks below.
class Cutaway : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 14;
    static std::uint32_t constexpr GROUP = 32769;

    SERIALIZE_CREATABLE_RECORD(Cutaway);

    Cutaway();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self);
        keepKindIds(archive, self, ID, GROUP);
    }
};

} // namespace Effect
