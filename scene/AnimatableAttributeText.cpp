/*
 * Picks one of the trimmed values by progress alone; the calculation mode plays no part, as
 * calculateValues() is not called.
 */
#include "AnimatableAttributeText.h"

#include <algorithm>
#include <cmath>

AnimatableAttributeText::AnimatableAttributeText(QDomNode const& element, QDomNode const& root,
                                                 QString attributeName, QStringList values)
    : AnimatableAttribute(element, root, std::move(attributeName))
{
    for (QString const& value : values)
        values_.append(value.trimmed());
    count_ = values_.size();
}

QString AnimatableAttributeText::valueForTime(int time) const
{
    if (values_.isEmpty())
        return QString();
    // Four values at progress 0.5 give index 2; progress 1 would give 4 and is held at the last
    // value.
    int const index = std::min(int(std::floor(count_ * progress(time))), count_ - 1);
    return values_[std::max(index, 0)];
}
