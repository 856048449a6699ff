/*
 * Builds the attribute object for one animation element in three steps: it gathers the list of
 * values, picks the class that fits them and sets the timing. For the non-transform elements the
 * class is guessed from a single probe value, so the remaining values are taken to be of the same
 * kind.
 */
#include "SvgAnimationReader.h"

#include "AnimatableAttributeColor.h"
#include "AnimatableAttributeFloat.h"
#include "AnimatableAttributeFloatList.h"
#include "AnimatableAttributeText.h"
#include "AnimatableAttributeTransform.h"
#include "SvgTime.h"

#include <QColor>
#include <QDomElement>
#include <QRegularExpression>

#include <algorithm>

namespace {

enum class ValueKind { Color, Float, Text, FloatList };

bool isAllLetters(QString const& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// The order of the tests decides: "red" is a colour although it is all letters, "0.5" is a number,
// "visible" is text, and "10 20" falls through to a list. Empty text passes the letters test, so
// it counts as text.
ValueKind kindOfProbe(QString const& probe)
{
    if (QColor::isValidColor(probe))
        return ValueKind::Color;
    bool number = false;
    probe.toDouble(&number);
    if (number)
        return ValueKind::Float;
    if (isAllLetters(probe))
        return ValueKind::Text;
    return ValueKind::FloatList;
}

// `from` plus `by`: per channel for colours, per number otherwise (the text around the numbers
// is `by`'s).
QString addByValue(QString const& from, QString const& by)
{
    if (QColor::isValidColor(by.trimmed())) {
        // A missing or unreadable start counts as black. From "#102030" by "#f01010" gives red 16
        // + 240 = 256, capped at 255, and so "#ff3040".
        QColor const a = QColor::isValidColor(from.trimmed()) ? QColor(from.trimmed()) : QColor(0, 0, 0);
        QColor const b(by.trimmed());
        return QColor(std::min(a.red() + b.red(), 255), std::min(a.green() + b.green(), 255),
                      std::min(a.blue() + b.blue(), 255))
            .name();
    }
    static QRegularExpression const numberPattern("[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?");
    std::vector<double> start;
    for (auto it = numberPattern.globalMatch(from); it.hasNext();)
        start.push_back(it.next().captured().toDouble());
    QString sum;
    int last = 0;
    size_t index = 0;
    // Walks the numbers of `by` and copies the text between them. From "1 2" by "10,20,5" gives
    // "11,22,5": the separators come from `by`, and the third number has no partner, so it is
    // added to 0.
    for (auto it = numberPattern.globalMatch(by); it.hasNext(); ++index) {
        QRegularExpressionMatch const m = it.next();
        sum += by.mid(last, m.capturedStart() - last);
        double const base = index < start.size() ? start[index] : 0;
        sum += QString::number(base + m.captured().toDouble());
        last = m.capturedEnd();
    }
    return sum + by.mid(last);
}

QStringList valueList(QDomElement const& animation)
{
    QString const values = animation.attribute("values");
    // A `values` list takes precedence; from, to and by are then not read.
    if (!values.isEmpty())
        return values.split(';');
    QString const from = animation.attribute("from");
    QString to = animation.attribute("to");
    QString const by = animation.attribute("by");
    // `by` counts only when `to` is missing, and is turned into an absolute end value here, so the
    // attribute classes receive plain values.
    if (to.isEmpty() && !by.isEmpty())
        to = addByValue(from, by);
    return {from, to};
}

// The first value, or `to` when an animation from/to has no `from`.
QString probeOf(QDomElement const& animation, QStringList const& values)
{
    if (!animation.attribute("values").isEmpty() || !values.first().isEmpty())
        return values.first().trimmed();
    return values.last().trimmed();
}

// Missing text means one run. Text that is no whole number, such as "indefinite", gives -1.
int repeatCountOf(QString const& text)
{
    bool ok = false;
    int const count = text.toInt(&ok, 10);
    if (ok)
        return count;
    return text.isEmpty() ? 1 : -1;
}

} // namespace

boost::shared_ptr<AnimatableAttribute> SvgAnimationReader::read(QDomElement const& animation, QDomNode const& root)
{
    bool const transform = animation.nodeName() == "animateTransform";
    QString attributeName = animation.attribute("attributeName");
    // A transform animation may leave out its attribute name, because the element itself implies
    // it.
    if (attributeName.isEmpty() && transform)
        attributeName = "transform";
    if (attributeName.isEmpty())
        return {};

    QStringList const values = valueList(animation);
    QDomNode const element = animation.parentNode();
    boost::shared_ptr<AnimatableAttribute> attribute;
    // Transforms skip the probe: their values are number lists whose meaning depends on `type`,
    // which defaults to "translate".
    if (transform) {
        QString const type = animation.attribute("type", "translate").trimmed();
        attribute.reset(new AnimatableAttributeTransform(element, root, values, type,
                                                         animation.attribute("additive") == "sum"));
    } else {
        switch (kindOfProbe(probeOf(animation, values))) {
        case ValueKind::Color:
            attribute.reset(new AnimatableAttributeColor(element, root, attributeName, values));
            break;
        case ValueKind::Float:
            attribute.reset(new AnimatableAttributeFloat(element, root, attributeName, values));
            break;
        case ValueKind::Text:
            attribute.reset(new AnimatableAttributeText(element, root, attributeName, values));
            break;
        case ValueKind::FloatList:
            attribute.reset(new AnimatableAttributeFloatList(element, root, attributeName, values));
            break;
        }
    }
    int const begin = svgTimeToMs(animation.attribute("begin"));
    int const duration = svgTimeToMs(animation.attribute("dur"));
    // Added in 64 bits and clamped, so a large begin plus a large duration cannot overflow int. A
    // begin of 2000 and a duration of 3000 end at 5000.
    long long const end = std::max(-2147483648LL, std::min(2147483647LL, (long long)begin + duration));
    attribute->setParams(begin, int(end),
                         repeatCountOf(animation.attribute("repeatCount")), animation.attribute("fill") == "freeze",
                         animation.attribute("calcMode") == "discrete" ? AnimatableAttribute::Discrete
                                                                       : AnimatableAttribute::Linear);
    return attribute;
}
