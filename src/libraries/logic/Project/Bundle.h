#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace Serialize {
class ISerializable;
} // namespace Serialize

namespace State {

// Saves the root object and everything it reaches as a project bundle at the path. The
// previous file at the path is replaced only by a complete bundle: on failure it stays as it
// was, the reason is logged and, when `error` is given, put there.
bool WriteBundle(QString const& path, Serialize::ISerializable const* root, QString* error = nullptr);

// The in-memory form of clipboard and undo snapshots: the archive XML into `xml` (expected
// empty) and the images into `images`, by bare braced UUID names.
void WriteBundle(QByteArray& xml, QMap<QString, QByteArray>& images, Serialize::ISerializable const* root);

// The format version of the file at the path: 0 when none can be found, 1 for the older
// single-stream format. Only versions in the supported range can be loaded.
int GetBundleVersion(QString const& path);
int GetSupportedMinVersion();
int GetSupportedMaxVersion();

// Whether a bundle of the version is too old for this build: the older single-stream format,
// or a supported version whose upgrade needs a step this build does not have yet. Such a
// project is refused and reported as obsolete, never read with the wrong meaning.
bool IsObsoleteVersion(int version);

} // namespace State
