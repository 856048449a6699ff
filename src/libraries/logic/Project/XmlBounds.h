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

    // A byte scan, many times quicker than check: true when the text, if well-formed, passes
    // check and is in the plain form that the archive writer produces: UTF-8, no carriage
    // return, no tab or line break inside an attribute value, no prefixed names, no CDATA
    // section, no standalone declaration, no character reference beyond 16 bits. For such a
    // text the DOM built through QXmlStreamReader is the one the SAX parser builds: they differ
    // in those points. False says nothing about the document.
    static bool isPlainWithinBounds(QByteArray const& xml);
};

} // namespace Project
