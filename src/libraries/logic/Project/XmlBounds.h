#pragma once

#include "serialize/ParserQDS.h"

#include <QByteArray>
#include <QString>

namespace Project {

// Project files come from anywhere. Before a document reaches a DOM or an XQuery (both build
// whole trees), one streaming pass makes sure it is well-formed, carries no DTD (no entity
// tricks: archives never declare one) and nests no deeper than the limit.
class XmlBounds
{
public:
    // The archive reader's own limit: what it would refuse is not worth upgrading.
    static int const maxDepth = Serialize::ParserQDS::maxDepth;

    struct Problem
    {
        QString message;
        qint64 line = 0;
        qint64 column = 0;

        QString text() const;
    };

    // True when the document passes; otherwise false with the first problem found.
    static bool check(QByteArray const& xml, Problem* problem);
};

} // namespace Project
