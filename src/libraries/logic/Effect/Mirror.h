/*
 * Keeps one setting per direction and passes both to an archive after the base part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Mirrors one half of the picture onto the other; 0 off, 1 on.
class Mirror : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 6;
    static std::uint32_t constexpr GROUP = 6;

    SERIALIZE_CREATABLE_RECORD(Mirror);

    Mirror();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("vertical") & self.vertical
                & Serialize::Name("horizontal") & self.horizontal;
        keepKindIds(archive, self, ID, GROUP);
    }

    // These are integers, unlike the bool switches of Flip, so the archive handles them as
    // numbers. Both start at 0, which leaves mirroring off.
    std::int32_t vertical = 0;
    std::int32_t horizontal = 0;
};

} // namespace Effect
