/*
 * Parses the values once and blends the two neighbours that calculateValues() names.
 */
#include "AnimatableAttributeFloat.h"

AnimatableAttributeFloat::AnimatableAttributeFloat(QDomNode const& element, QDomNode const& root,
                                                   QString attributeName, QStringList values)
    : AnimatableAttribute(element, root, std::move(attributeName))
{
    for (QString const& value : values)
        values_.push_back(value.trimmed().toDouble());
    count_ = int(values_.size());
}

QString AnimatableAttributeFloat::valueForTime(int time) const
{
    // calculateValues() gives index 0 even when count_ is 0, so an empty list has to leave here.
    if (values_.empty())
        return QString();
    int first = 0, second = 0;
    double fraction = 0;
    calculateValues(time, first, second, fraction);
    double const v = values_[first] + (values_[second] - values_[first]) * fraction;
    return QString::number(v, 'f', 3);
}
