// The module of the project reader's XQuery evaluation (XmlQueryLibrary): it alone links Qt's XML
// patterns library.

#include "Project/XmlQueryLibrary.h"

#include <QBuffer>
#include <QXmlQuery>

#include <type_traits>

extern "C" __attribute__((visibility("default"))) bool pelorin_xml_query_evaluate(QByteArray const& xml,
                                                                                  QString const& query,
                                                                                  QStringList* results)
{
    // QBuffer takes a non-const array, hence this local one, which shares the caller's bytes.
    QByteArray document = xml;
    QBuffer buffer(&document);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QXmlQuery xquery(QXmlQuery::XQuery10);
    if (!xquery.setFocus(&buffer))
        return false;
    // The focus must be set before the query, since the query is compiled against it.
    xquery.setQuery(query, QUrl());
    // An invalid query stops here, before any evaluation.
    return xquery.isValid() && xquery.evaluateTo(results);
}

// A lookup by name checks no types, so a changed signature has to stop the build here.
static_assert(std::is_same_v<decltype(&pelorin_xml_query_evaluate), XmlQueryLibrary::Evaluate>,
              "The module's function is the one its callers look up");
