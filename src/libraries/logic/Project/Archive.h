#pragma once

#include <QByteArray>

namespace Archive {

// The highest "objectId" in the archive XML, never less than 1, so that objects inserted by
// the upgrade chain take ids that nothing in the document uses yet. Ids that are not
// numbers count as 0; a document that cannot be queried gives 1.
long long getMaxObjectId(QByteArray const& xml);

} // namespace Archive
