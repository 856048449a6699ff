/*
 * Archives a first and a last framing together with a preset number, behind the common effect
 * part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include "Types/Rect.h"

#include <cstdint>

namespace Effect {

// The framing moves from `rectIn` to `rectOut` over the clip.
class PanAndZoom : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 34;
    // The same number as Zoom's GROUP, so the two kinds replace one another on a clip; changing
    // only one would part them.
    static std::uint32_t constexpr GROUP = 32771;

    SERIALIZE_CREATABLE_RECORD(PanAndZoom);

    PanAndZoom();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("rectIn") & self.rectIn
                & Serialize::Name("rectOut") & self.rectOut
                & Serialize::Name("presetId") & self.presetId;
        keepKindIds(archive, self, ID, GROUP);
    }

    Types::Rect rectIn{0.0, 0.28, 0.45, 0.75};
    // Differs from rectIn by 0.55 in the first and third numbers (0.0 to 0.55, 0.45 to 1.0); the
    // second and fourth are equal.
    Types::Rect rectOut{0.55, 0.28, 1.0, 0.75};
    std::int32_t presetId = 3;
};

} // namespace Effect
