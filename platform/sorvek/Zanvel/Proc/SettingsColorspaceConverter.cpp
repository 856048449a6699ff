/*
 * Stores the choices for a pixel format conversion: the format list is moved in at construction,
 * and SetPadColor replaces the whole pad colour.
 */
#include "Zanvel/Proc/SettingsColorspaceConverter.h"

#include <utility>

namespace Zanvel {
namespace Proc {

SettingsColorspaceConverter::SettingsColorspaceConverter(std::vector<PixFmt> allowedFormats, bool keepAllowed)
    : allowedFormats_(std::move(allowedFormats))
    , keepAllowed_(keepAllowed)
{
}

void SettingsColorspaceConverter::SetPadColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    padColor_ = PadColor{red, green, blue};
}

} // namespace Proc
} // namespace Zanvel
