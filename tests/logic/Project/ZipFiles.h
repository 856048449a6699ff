#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ProjectTest {

using Entries = QList<QPair<QString, QByteArray>>;

// Writes a ZIP file with exactly these entries, in this order.
void writeZip(QString const& path, Entries const& entries);
// The entry names of a ZIP file in directory order; empty when it does not open.
QStringList entryNames(QString const& path);
// Whether every entry of the ZIP file is deflated.
bool allDeflated(QString const& path);

QByteArray readFile(QString const& path);
void writeFile(QString const& path, QByteArray const& bytes);

// Offsets of fields in an entry of the central directory.
int const directorySizeField = 24;
int const directoryExtraLengthField = 30;

// Overwrites a little-endian field of the entry's record in the central directory.
void setDirectoryField(QByteArray& zip, QString const& entry, int offset, quint32 value, int size);
// Offset of the entry's data in the ZIP bytes (just after its local header).
int dataOffset(QByteArray const& zip, QString const& entry);

// The versions.xml that names the project entry and carries the version attribute.
QByteArray versionFile(QString const& version, QString const& file = QStringLiteral("project.xml"));

} // namespace ProjectTest
