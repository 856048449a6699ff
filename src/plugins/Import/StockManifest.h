#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <string>

namespace Import {

// The expected size and SHA-256 of each stock file, keyed by its path relative to the
// downloadable-resources folder. The file holds one line per stock file:
//     <relative path> TAB <size in bytes> TAB <SHA-256 in 64 hexadecimal digits>
// A manifest that is missing, too large or malformed counts as empty, and a malformed line is
// left out, so that no file is fetched without its checks.
class StockManifest
{
public:
    struct Entry
    {
        qint64 size = -1;
        QByteArray sha256;
    };

    StockManifest() = default;
    static StockManifest read(QString const& path);

    // The entry of a file, or null.
    Entry const* entry(std::string const& key) const;
    int size() const
    {
        return entries.size();
    }

private:
    QMap<std::string, Entry> entries;
};

} // namespace Import
