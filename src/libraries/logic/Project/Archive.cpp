/*
 * Finds the highest object id in an archive: the text passes the bounds check, a query collects
 * the objectId attributes, and a loop takes their maximum.
 */
#include "Project/Archive.h"

#include "Project/XmlBounds.h"
#include "Project/XmlQueryLibrary.h"

#include <QStringList>

#include <glog/logging.h>

#include <algorithm>

namespace Archive {

long long getMaxObjectId(QByteArray const& xml)
{
    // Failures return this start value too, so callers see no difference from a document without
    // ids.
    long long highest = 1;
    Project::XmlBounds::Problem problem;
    if (!Project::XmlBounds::check(xml, &problem)) {
        LOG(ERROR) << "Can not query object ids: " << problem.text().toUtf8().constData();
        return highest;
    }

    XmlQueryLibrary const* const xquery = XmlQueryLibrary::get();
    if (xquery == nullptr) {
        LOG(ERROR) << "Can not query object ids without the XML query module";
        return highest;
    }
    QStringList ids;
    if (!xquery->evaluate(xml, QStringLiteral("for $node in //*[@objectId] return string(data($node/@objectId))"), &ids))
        return highest;
    // Ids "7", "x" and "12" convert to 7, 0 and 12, which gives 12.
    for (QString const& id : ids)
        highest = std::max(highest, id.toLongLong(nullptr, 10));
    return highest;
}

} // namespace Archive
