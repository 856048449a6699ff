/*
 * Remembers the value one attribute of an XML element had at construction, writes other values
 * under the root it is given, and can put the remembered one back.
 */
#include "AdjustableAttribute.h"

#include <QDomElement>

AdjustableAttribute::AdjustableAttribute(QDomNode const& element, QDomNode const& root, QString attributeName)
    : element_(element, root)
    , attributeName_(std::move(attributeName))
{
    if (element.isElement() && element.toElement().hasAttribute(attributeName_))
        defaultValue_ = element.toElement().attribute(attributeName_, "");
}

void AdjustableAttribute::apply(QDomNode const& root, QString const& value) const
{
    element_.setAttribute(root, attributeName_, value);
}

void AdjustableAttribute::restoreDefaultValue(QDomNode const& root) const
{
    // An attribute that was absent or empty at construction is removed.
    if (defaultValue_.isEmpty())
        element_.removeAttribute(root, attributeName_);
    else
        element_.setAttribute(root, attributeName_, defaultValue_);
}
