#include "Project/Archive.h"

#include "Project/XmlBounds.h"

#include <QBuffer>
#include <QStringList>
#include <QXmlQuery>

#include <glog/logging.h>

#include <algorithm>

namespace Archive {

long long getMaxObjectId(QByteArray const& xml)
{
    long long highest = 1;
    Project::XmlBounds::Problem problem;
    if (!Project::XmlBounds::check(xml, &problem)) {
        LOG(ERROR) << "Can not query object ids: " << problem.text().toUtf8().constData();
        return highest;
    }

    QBuffer buffer;
    buffer.setData(xml);
    if (!buffer.open(QIODevice::ReadOnly))
        return highest;
    QXmlQuery query(QXmlQuery::XQuery10);
    if (!query.setFocus(&buffer))
        return highest;
    query.setQuery(QStringLiteral("for $node in //*[@objectId] return string(data($node/@objectId))"));
    QStringList ids;
    if (!query.isValid() || !query.evaluateTo(&ids))
        return highest;
    for (QString const& id : ids)
        highest = std::max(highest, id.toLongLong(nullptr, 10));
    return highest;
}

} // namespace Archive
