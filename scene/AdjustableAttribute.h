#pragma once

#include "SvgElement.h"

// One attribute of one element that the user may set, with the value the element had when the
// document was read, so that it can be put back.
class AdjustableAttribute
{
public:
    AdjustableAttribute(QDomNode const& element, QDomNode const& root, QString attributeName);

    void apply(QDomNode const& root, QString const& value) const;
    // Sets the value read at construction again, or removes the attribute when there was none.
    void restoreDefaultValue(QDomNode const& root) const;

    QString attributeName() const { return attributeName_; }
    QString defaultValue() const { return defaultValue_; }
    SvgElement const& element() const { return element_; }
    // The element's location followed by the attribute name: the key of one attribute of one element.
    QString id() const { return element_.id() + attributeName_; }

private:
    SvgElement element_;
    QString defaultValue_;
    QString attributeName_;
};
