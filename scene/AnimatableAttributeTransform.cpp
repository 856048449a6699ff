/*
 * Wraps the number list's text in the transform type, so '45 0 0' with type 'rotate' becomes
 * 'rotate(45.000 0.000 0.000)'.
 */
#include "AnimatableAttributeTransform.h"

AnimatableAttributeTransform::AnimatableAttributeTransform(QDomNode const& element, QDomNode const& root,
                                                           QStringList values, QString type, bool additive)
    : AnimatableAttributeFloatList(element, root, "transform", std::move(values))
    , type_(std::move(type))
    , additive_(additive)
{
}

QString AnimatableAttributeTransform::valueForTime(int time) const
{
    QString const numbers = AnimatableAttributeFloatList::valueForTime(time);
    // This is the value read at construction, not the current one, so successive frames do not
    // pile up.
    QString const own = additive_ ? defaultValue() : QString();
    if (numbers.isEmpty())
        return own;
    QString const animated = type_ + '(' + numbers + ')';
    return own.isEmpty() ? animated : own + ' ' + animated;
}
