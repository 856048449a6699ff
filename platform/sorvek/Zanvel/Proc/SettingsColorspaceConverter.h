#pragma once

#include "Zanvel/PixFmt.h"
#include "Zanvel/Proc/Settings.h"

#include <cstdint>
#include <vector>

namespace Zanvel {
namespace Proc {

// Converts frames into one of a list of pixel formats. With `keepAllowed` set, a frame already
// in an allowed format is passed on as it is. Other frames go to the first format of the list,
// or to the first one with alpha when the frame has transparency and the list has one. A frame
// with transparency that has to lose it is laid over the pad colour (black unless set).
class SettingsColorspaceConverter : public Settings
{
public:
    static inline std::string const CLASS_ID = "ColorspaceConverter";

    SettingsColorspaceConverter(std::vector<PixFmt> allowedFormats, bool keepAllowed);

    std::string const& GetClassId() const override { return CLASS_ID; }

    std::vector<PixFmt> const& GetAllowedFormats() const { return allowedFormats_; }
    bool GetKeepAllowed() const { return keepAllowed_; }

    struct PadColor
    {
        std::uint8_t red;
        std::uint8_t green;
        std::uint8_t blue;
    };
    void SetPadColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    PadColor GetPadColor() const { return padColor_; }

private:
    std::vector<PixFmt> allowedFormats_;
    bool keepAllowed_;
    PadColor padColor_{0, 0, 0};
};

} // namespace Proc
} // namespace Zanvel
