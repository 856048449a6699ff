#include "Widgets/PlainToolTip.h"

// Tooltips are read as rich text whenever their first line holds a known tag; an escaped text
// inside <qt> is always rich text, and shows every character literally.
QString plainToolTip(QString const& text)
{
    if (text.isEmpty())
        return QString();
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}
