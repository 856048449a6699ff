#pragma once

class QDomDocument;

namespace Project {

// One step of the upgrade chain: rewrites the project document of an older version in place.
// An adaptor never throws; a document without the shape it expects is logged and left alone.
class AbstractAdaptor
{
public:
    virtual ~AbstractAdaptor() = default;
    virtual void adapt(QDomDocument& document) = 0;
};

} // namespace Project
