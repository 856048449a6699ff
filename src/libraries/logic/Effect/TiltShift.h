/*
 * Keeps the tilt-shift parameters as eight plain doubles, each archived under a key of its own
 * behind the common effect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Blurs the picture outside a sharp band between two lines.
class TiltShift : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 30;
    static std::uint32_t constexpr GROUP = 30;

    SERIALIZE_CREATABLE_RECORD(TiltShift);

    TiltShift();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        // The nested base body brings in id, tag, uniqueId and description before this kind's own
        // numbers.
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("a1") & self.a1
                & Serialize::Name("b1") & self.b1
                & Serialize::Name("c1") & self.c1
                & Serialize::Name("a2") & self.a2
                & Serialize::Name("b2") & self.b2
                & Serialize::Name("c2") & self.c2
                & Serialize::Name("smns") & self.smns
                & Serialize::Name("brns") & self.brns;
        // Only the two ids are put back to the kind's own; a tag or description read from the
        // archive stays as it was read.
        keepKindIds(archive, self, ID, GROUP);
    }

    double a1 = 0.0;
    double b1 = 1.0;
    double c1 = 0.1;
    double a2 = 0.0;
    double b2 = 1.0;
    double c2 = 0.9;
    double smns = 0.2;
    double brns = 0.01;
};

} // namespace Effect
