#pragma once

#include "AnimatableAttribute.h"

#include <QColor>
#include <QStringList>

#include <vector>

// A colour animation: each channel runs linearly between neighbouring values; written '#rrggbb'.
class AnimatableAttributeColor : public AnimatableAttribute
{
public:
    AnimatableAttributeColor(QDomNode const& element, QDomNode const& root, QString attributeName,
                             QStringList values);

    QString valueForTime(int time) const override;

private:
    std::vector<QColor> values_;
};
