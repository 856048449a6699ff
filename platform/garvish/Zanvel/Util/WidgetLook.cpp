/*
 * Adjusts how widgets look and formats sizes; any negative precision gives two decimals, and the
 * widget passed must not be null.
 */
#include "Zanvel/Util/WidgetLook.h"

#include <QLocale>

namespace Zanvel {
namespace Util {

void RemoveMacFocusBorder(QWidget* widget)
{
    widget->setAttribute(Qt::WA_MacShowFocusRect, false);
}

void disableWidgetZoomButton(WId)
{
}

QString FormatFileSize(long long bytes, int precision)
{
    return QLocale().formattedDataSize(bytes, precision < 0 ? 2 : precision);
}

} // namespace Util
} // namespace Zanvel
