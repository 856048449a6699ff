/*
 * Archives the zoomed area, its two part values and a preset number behind the common effect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include "Types/Rect.h"

#include <cstdint>

namespace Effect {

// Zooms into `rect` at the clip's start and out at its end.
class Zoom : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 33;
    // Shared with PanAndZoom, whose type id is 34 against 33 here: a clip takes one or the other,
    // so both constants must change together.
    static std::uint32_t constexpr GROUP = 32771;

    SERIALIZE_CREATABLE_RECORD(Zoom);

    Zoom();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("rect") & self.rect
                & Serialize::Name("partIn") & self.partIn
                & Serialize::Name("partOut") & self.partOut
                & Serialize::Name("presetId") & self.presetId;
        // Runs after the base part so that the ids just read are the ones compared with 33 and
        // 32771.
        keepKindIds(archive, self, ID, GROUP);
    }

    Types::Rect rect{0.25, 0.25, 0.75, 0.75};
    double partIn = 0.1;
    double partOut = 0.1;
    std::int32_t presetId = 0;
};

} // namespace Effect
