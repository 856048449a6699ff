#pragma once

#include "AnimatableAttributeFloatList.h"

// A transform animation ('animateTransform'): the numbers of its values run as in a number list
// and are written as one transform of its type, after the element's own transform when the
// animation adds to it.
class AnimatableAttributeTransform : public AnimatableAttributeFloatList
{
public:
    AnimatableAttributeTransform(QDomNode const& element, QDomNode const& root, QStringList values,
                                 QString type, bool additive);

    QString valueForTime(int time) const override;

private:
    QString type_;
    bool additive_;
};
