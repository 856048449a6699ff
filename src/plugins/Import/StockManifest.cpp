/*
 * Turns a tab-separated text file into a map of checked entries that callers query by path. read()
 * keeps a line only if all its fields pass, and entry() answers null for a path without a kept
 * line, so a caller can tell an unlisted file from a listed one.
 */
#include "Import/StockManifest.h"

#include <QFile>
#include <QList>

namespace Import {

namespace {

qint64 constexpr kLargestManifest = 64 * 1024;
qint64 constexpr kLargestStockFile = qint64(1) << 32;
int constexpr kHashDigits = 64;

bool isHexadecimal(QByteArray const& text)
{
    for (char const c : text)
    {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

} // namespace

StockManifest StockManifest::read(QString const& path)
{
    StockManifest manifest;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestManifest)
        return manifest;
    QByteArray const content = file.read(kLargestManifest);
    for (QByteArray const& line : content.split('\n'))
    {
        // Trimming also takes off the carriage return of a Windows line end, which would otherwise
        // make the hash 65 characters long and fail the length test.
        QList<QByteArray> const fields = line.trimmed().split('\t');
        if (fields.size() != 3 || fields[0].isEmpty())
            continue;
        bool numeric = false;
        qint64 const size = fields[1].toLongLong(&numeric);
        if (!numeric || size < 0 || size > kLargestStockFile || fields[2].size() != kHashDigits
            || !isHexadecimal(fields[2]))
            continue;
        // A path listed twice keeps its last valid line. The 64 digits become 32 raw bytes.
        manifest.entries.insert(fields[0].toStdString(), Entry {size, QByteArray::fromHex(fields[2])});
    }
    return manifest;
}

// The result points into the map, so it must not outlive the manifest.
StockManifest::Entry const* StockManifest::entry(std::string const& key) const
{
    auto const found = entries.constFind(key);
    return found == entries.constEnd() ? nullptr : &found.value();
}

} // namespace Import
