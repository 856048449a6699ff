#include "Project/XmlBounds.h"

#include <QXmlStreamReader>

namespace Project {

namespace {

bool fail(QXmlStreamReader const& reader, QString const& message, XmlBounds::Problem* problem)
{
    problem->message = message;
    problem->line = reader.lineNumber();
    problem->column = reader.columnNumber();
    return false;
}

} // namespace

QString XmlBounds::Problem::text() const
{
    return QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
}

bool XmlBounds::check(QByteArray const& xml, Problem* problem)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return fail(reader, QStringLiteral("the document declares a DTD"), problem);
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth)
                return fail(reader, QStringLiteral("elements nest deeper than %1 levels").arg(maxDepth),
                            problem);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return fail(reader, reader.errorString(), problem);
    return true;
}

} // namespace Project
