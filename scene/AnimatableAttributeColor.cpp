/*
 * Parses the colours once at construction and mixes two neighbouring ones per call, at the place
 * calculateValues() gives.
 */
#include "AnimatableAttributeColor.h"

#include <cmath>

AnimatableAttributeColor::AnimatableAttributeColor(QDomNode const& element, QDomNode const& root,
                                                   QString attributeName, QStringList values)
    : AnimatableAttribute(element, root, std::move(attributeName))
{
    for (QString const& value : values) {
        // Text that is no valid colour stays in the list as black, so the other values keep their
        // places in time.
        QColor color(0, 0, 0);
        QString const trimmed = value.trimmed();
        if (QColor::isValidColor(trimmed))
            color.setNamedColor(trimmed);
        values_.push_back(color);
    }
    count_ = int(values_.size());
}

QString AnimatableAttributeColor::valueForTime(int time) const
{
    if (values_.empty())
        return QString();
    int first = 0, second = 0;
    double fraction = 0;
    calculateValues(time, first, second, fraction);
    QColor const& a = values_[first];
    QColor const& b = values_[second];
    // Truncates, so halfway from 0 to 255 gives 127; alpha is not carried over.
    auto channel = [fraction](int from, int to) { return int(std::trunc((to - from) * fraction + from)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue())).name();
}
