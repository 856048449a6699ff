#pragma once

#include "AnimatableAttribute.h"

#include <QStringList>

#include <vector>

// An animation of text with numbers in it ('10,20', '50%', 'translate(5 5)'): the numbers run
// between neighbouring values, the text between them is taken from the first value.
class AnimatableAttributeFloatList : public AnimatableAttribute
{
public:
    AnimatableAttributeFloatList(QDomNode const& element, QDomNode const& root, QString attributeName,
                                 QStringList values);

    // Empty when the values could not be read or do not hold equally many numbers.
    QString valueForTime(int time) const override;

private:
    void readSeparators(QString const& templateValue);
    bool readNumbers(QString const& value, std::vector<double>& numbers) const;

    std::vector<std::vector<double>> values_;
    std::vector<QString> separators_;
    bool startsWithNumber_ = false;
    QString endMarker_;
};
