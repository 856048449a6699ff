/*
 * Declares the enhancement effect as a record of four switches, archived after the base effect's
 * fields.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Automatic corrections of contrast, saturation and white balance.
class AutoEnhance : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 1;
    // Differs from ID here: a new record gets id 1 and uniqueId 32770, so the two constants cannot
    // stand in for each other.
    static std::uint32_t constexpr GROUP = 32770;

    SERIALIZE_CREATABLE_RECORD(AutoEnhance);

    AutoEnhance();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("magicEnhance") & self.magicEnhance
                & Serialize::Name("autoContrast") & self.autoContrast
                & Serialize::Name("autoSaturation") & self.autoSaturation
                & Serialize::Name("autoWhiteBalance") & self.autoWhiteBalance;
        keepKindIds(archive, self, ID, GROUP);
    }

    // The switches start off, so a new effect asks for no correction until one is set.
    bool magicEnhance = false;
    bool autoContrast = false;
    bool autoSaturation = false;
    bool autoWhiteBalance = false;
};

} // namespace Effect
