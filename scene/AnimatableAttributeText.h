#pragma once

#include "AnimatableAttribute.h"

#include <QStringList>

// A text animation: n values each hold for an equal share of the duration.
class AnimatableAttributeText : public AnimatableAttribute
{
public:
    AnimatableAttributeText(QDomNode const& element, QDomNode const& root, QString attributeName,
                            QStringList values);

    QString valueForTime(int time) const override;

private:
    QStringList values_;
};
