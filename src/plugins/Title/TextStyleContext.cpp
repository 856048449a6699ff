/*
 * Turns the fields of a text style into HTML attributes and puts them in place of the two markers
 * of a markup template.
 */
#include "Title/TextStyleContext.h"

#include <QColor>

namespace Overlay {

namespace {

// Centre leaves the switch by break, so it shares the final return with numbers outside the enum.
QString alignWord(TextAlignTypes align)
{
    switch (align) {
    case TextAlignLeft:
        return QStringLiteral("left");
    case TextAlignRight:
        return QStringLiteral("right");
    case TextAlignJustify:
        return QStringLiteral("justify");
    case TextAlignCenter:
        break;
    }
    return QStringLiteral("center");
}

QString argbName(unsigned int argb)
{
    // fromRgba keeps the alpha byte, which the plain QColor(QRgb) constructor ignores: 0x80FF0000
    // becomes "#80ff0000".
    return QColor::fromRgba(argb).name(QColor::HexArgb);
}

} // namespace

QString& TextStyleContext::apply(QString& markup) const
{
    // The style goes in second, so a font family that contains "%align%" is not expanded.
    markup.replace(QStringLiteral("%align%"), alignAttribute(), Qt::CaseSensitive);
    markup.replace(QStringLiteral("%style%"), styleAttribute(), Qt::CaseSensitive);
    return markup;
}

QString TextStyleContext::alignAttribute() const
{
    return QStringLiteral("align=\"%1\"").arg(alignWord(align));
}

QString TextStyleContext::styleAttribute() const
{
    // One arg call with four strings substitutes in a single pass, so a "%2" inside the font
    // family stays as it is.
    return QStringLiteral("style=\" font-family:'%1'; font-size:%2pt; color:%3; background-color:%4; \"")
        .arg(fontFamily, QString::number(fontSize), argbName(color), argbName(backgroundColor));
}

} // namespace Overlay
