/*
 * Finds one rule in a style sheet by text search, splits its body into declarations and builds a
 * font from the two it knows. The helpers pass views into the caller's sheet, which must outlive
 * them; family names are copied out.
 */
#include "Zanvel/App/StyleSheetFont.h"

#include <QGuiApplication>
#include <QStringList>
#include <QStringView>

namespace Zanvel {
namespace App {

namespace {

// The rule sits near the top of a sheet: a body longer than this is not the plain rule.
constexpr int maximumRuleLength = 2048;

QStringView widgetRuleBody(QString const& sheet)
{
    QLatin1String const selector("QWidget");
    for (int at = sheet.indexOf(selector); at >= 0; at = sheet.indexOf(selector, at + 1))
    {
        // Skips matches inside a line, such as the end of a longer selector or a descendant
        // selector.
        if (at > 0 && sheet.at(at - 1) != QLatin1Char('\n'))
            continue;
        QStringView rest = QStringView(sheet).mid(at + selector.size()).trimmed();
        // Something other than "{" follows in "QWidget:disabled {" or "QWidget, QLabel {", so
        // these are passed over.
        if (!rest.startsWith(QLatin1Char('{')))
            continue;
        int const end = rest.indexOf(QLatin1Char('}'));
        if (end < 0 || end > maximumRuleLength)
            return {};
        // The index of "}" counts from the "{" at 0, so the body is end - 1 long: for "{ab}" end
        // is 3 and the body 2 characters.
        return rest.mid(1, end - 1);
    }
    return {};
}

QStringList familiesOf(QStringView value)
{
    QStringList families;
    for (QStringView name : value.split(QLatin1Char(',')))
    {
        name = name.trimmed();
        // At least two characters are needed, or a lone quote would count as both opening and
        // closing one.
        if (name.size() >= 2 && (name.front() == QLatin1Char('"') || name.front() == QLatin1Char('\''))
            && name.back() == name.front())
            name = name.mid(1, name.size() - 2);
        if (!name.isEmpty())
            families << name.toString();
    }
    return families;
}

qreal pointsOf(QStringView value)
{
    if (!value.endsWith(QLatin1String("pt")))
        return 0;
    bool valid = false;
    qreal const points = value.chopped(2).trimmed().toDouble(&valid);
    // Zero means no usable size: "9pt" gives 9, while "12px", "-3pt" and "nanpt" give 0.
    return valid && points > 0 && points <= 1000 ? points : 0;
}

} // namespace

std::optional<QFont> styleSheetWidgetFont(QString const& sheet)
{
    QStringList families;
    qreal points = 0;
    // An empty body splits into one empty piece, which has no colon and is skipped. A repeated
    // declaration replaces the earlier one.
    for (QStringView declaration : widgetRuleBody(sheet).split(QLatin1Char(';')))
    {
        int const colon = declaration.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        QStringView const name = declaration.left(colon).trimmed();
        QStringView const value = declaration.mid(colon + 1).trimmed();
        if (name == QLatin1String("font-family"))
            families = familiesOf(value);
        else if (name == QLatin1String("font-size"))
            points = pointsOf(value);
    }
    if (families.isEmpty() && points <= 0)
        return std::nullopt;
    QFont font = QGuiApplication::font();
    if (!families.isEmpty())
    {
        // The first family is the preferred one; the full list lets Qt fall back to the others
        // when it is not installed.
        font.setFamily(families.first());
        font.setFamilies(families);
    }
    if (points > 0)
        font.setPointSizeF(points);
    return font;
}

} // namespace App
} // namespace Zanvel
