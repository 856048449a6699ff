#pragma once

#include <QString>
#include <QWidget>

namespace Zanvel {
namespace Util {

// Keeps the platform from drawing its own focus frame around the widget.
void RemoveMacFocusBorder(QWidget* widget);

// Switches off the window's native zoom button; Linux window managers have none to switch.
void disableWidgetZoomButton(WId window);

// The size in the locale's units ("1.5 MB"); `precision` -1 takes the locale's default of
// two decimals.
QString FormatFileSize(long long bytes, int precision);

} // namespace Util
} // namespace Zanvel
