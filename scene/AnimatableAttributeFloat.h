/*
 * Holds the numbers parsed at construction and blends two neighbours on request; the timing is
 * left to the base class.
 */
#pragma once

#include "AnimatableAttribute.h"

#include <QStringList>

#include <vector>

// A number animation, written with three decimals ('0.500').
class AnimatableAttributeFloat : public AnimatableAttribute
{
public:
    AnimatableAttributeFloat(QDomNode const& element, QDomNode const& root, QString attributeName,
                             QStringList values);

    QString valueForTime(int time) const override;

private:
    std::vector<double> values_;
};
