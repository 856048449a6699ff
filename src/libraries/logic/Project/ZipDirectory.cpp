/*
 * Finds the end record in the file's tail, takes the directory's place, size and entry count from
 * it, then reads the directory whole and walks it entry by entry. The first check that fails ends
 * the work with its reason.
 */
#include "Project/ZipDirectory.h"

#include <QByteArray>
#include <QIODevice>

namespace {

// Record sizes and signatures of the ZIP format.
int const endRecordSize = 22;
int const maxCommentSize = 0xFFFF;
int const entryHeaderSize = 46;
char const endSignature[] = "PK\x05\x06";
char const entrySignature[] = "PK\x01\x02";

// Goes from the highest byte down: 34 12 gives 0x12, then 0x1234. The caller makes sure that the
// bytes exist.
quint32 littleEndian(QByteArray const& bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

bool fail(QString const& what, QString* error)
{
    *error = what;
    return false;
}

// The end record: the last signature from which the record and its comment reach exactly to
// the end of the file.
int findEndRecord(QByteArray const& tail)
{
    for (int at = tail.lastIndexOf(endSignature); at >= 0; at = tail.lastIndexOf(endSignature, at - 1)) {
        // A comment may contain the signature too, so the lengths must add up: in a 100-byte tail,
        // a record at 73 with a 5-byte comment fits (73 + 22 + 5).
        if (at + endRecordSize <= tail.size()
            && at + endRecordSize + int(littleEndian(tail, at + 20, 2)) == tail.size())
            return at;
        // A next search from -1 would start at the end again and never finish.
        if (at == 0)
            break;
    }
    return -1;
}

bool checkEntries(QByteArray const& directory, quint32 entries, QString* error)
{
    qint64 at = 0;
    for (quint32 entry = 0; entry < entries; ++entry) {
        if (at + entryHeaderSize > directory.size() || directory.mid(int(at), 4) != entrySignature)
            return fail(QStringLiteral("entry %1 of the ZIP directory is damaged").arg(entry), error);
        qint64 const variable = littleEndian(directory, int(at) + 28, 2) + littleEndian(directory, int(at) + 30, 2)
            + littleEndian(directory, int(at) + 32, 2);
        at += entryHeaderSize + variable;
        // Ending exactly at the directory's end is allowed; this also keeps the next offset within
        // int.
        if (at > directory.size())
            return fail(QStringLiteral("entry %1 reaches past the ZIP directory").arg(entry), error);
    }
    return true;
}

} // namespace

bool ZipDirectory::check(QIODevice& file, QString* error)
{
    qint64 const fileSize = file.size();
    qint64 const tailSize = qMin<qint64>(fileSize, endRecordSize + maxCommentSize);
    if (!file.seek(fileSize - tailSize))
        return fail(QStringLiteral("the file can not be read"), error);
    QByteArray const tail = file.read(tailSize);
    int const end = findEndRecord(tail);
    if (end < 0)
        return fail(QStringLiteral("the file has no ZIP directory"), error);

    quint32 const entries = littleEndian(tail, end + 10, 2);
    quint32 const directorySize = littleEndian(tail, end + 12, 4);
    quint32 const directoryOffset = littleEndian(tail, end + 16, 4);
    // The tail's index as a file position: 100000 - 65557 + 65535 = 99978.
    qint64 const endOffset = fileSize - tailSize + end;
    if (directorySize > quint32(maxDirectorySize))
        return fail(QStringLiteral("the ZIP directory is larger than %1 bytes").arg(maxDirectorySize), error);
    // Added in 64 bits, as a large offset plus the size could wrap around in 32.
    if (qint64(directoryOffset) + directorySize > endOffset)
        return fail(QStringLiteral("the ZIP directory lies outside the file"), error);

    QByteArray directory;
    if (!file.seek(directoryOffset) || (directory = file.read(directorySize)).size() != int(directorySize))
        return fail(QStringLiteral("the ZIP directory can not be read"), error);
    bool const passed = checkEntries(directory, entries, error);
    // The rewind stands first so that it also happens after a damaged entry.
    return file.seek(0) && passed;
}
