/*
 * Turns a resize property set into resizer settings, reading each integer child separately through
 * one range-checked helper, so a bad value affects only its own field.
 */
#include "Zanvel/Proc/IFilterResize.h"

#include "Zanvel/Conf/Properties.h"

namespace Zanvel {
namespace Proc {

namespace {

long long resizeChild(Core::Property const& property, std::string const& key, long long fallback, long long low,
                      long long high)
{
    // The existence test comes first, so GetChild is only asked for a child that is there.
    if (!Conf::ChildExists(property, key) || !Conf::GetChild(property, key).IsInt())
        return fallback;
    long long const value = Conf::GetChild(property, key).GetInt();
    // Out-of-range values are replaced, not clamped: a width of 20000 gives 0, not 16384.
    return value < low || value > high ? fallback : value;
}

} // namespace

SettingsResizer IFilterResize::Property2Settings(Core::Property const& property)
{
    SettingsResizer settings;
    long long const type = resizeChild(property, "type", SettingsResizer::RESIZE_TYPE_NONE, 0, 4);
    // Any other type within the accepted range also ends as no resize.
    settings.SetResizeType(type == SettingsResizer::RESIZE_TYPE_FIXED_FRAME ? SettingsResizer::RESIZE_TYPE_FIXED_FRAME
                                                                             : SettingsResizer::RESIZE_TYPE_NONE);
    settings.SetResizeMode(static_cast<int>(resizeChild(property, "method", settings.GetResizeMode(), 1, 5)));
    settings.SetOutputWidth(static_cast<unsigned>(resizeChild(property, "width", 0, 0, 16384)));
    settings.SetOutputHeight(static_cast<unsigned>(resizeChild(property, "height", 0, 0, 16384)));
    // Each side falls back alone, so 16 and 0 give 16:1.
    settings.SetAspect(static_cast<unsigned>(resizeChild(property, "aspectX", 1, 1, 1000)),
                       static_cast<unsigned>(resizeChild(property, "aspectY", 1, 1, 1000)));
    return settings;
}

} // namespace Proc
} // namespace Zanvel
