/*
 * Keeps one switch per direction and passes both to an archive after the base part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Turns the picture over vertically, horizontally or both.
class Flip : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 5;
    static std::uint32_t constexpr GROUP = 5;

    SERIALIZE_CREATABLE_RECORD(Flip);

    Flip();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("vertical") & self.vertical
                & Serialize::Name("horizontal") & self.horizontal;
        keepKindIds(archive, self, ID, GROUP);
    }

    // The switches are independent: with both off the picture is not turned over, and with both on
    // it is turned over both ways.
    bool vertical = false;
    bool horizontal = false;
};

} // namespace Effect
