#pragma once

#include "serialize/IContentExtractor.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <quazip.h>

// Reads one project bundle: its version, its project XML and its images. The file is opened
// on first use. A bundle may come from anywhere, so reading is bounded: every entry's
// uncompressed size, the version file's nesting and every image's pixel count have a cap, so
// have the pixels of all the images one reader decodes, and entry names are only ever looked
// up inside the archive, never used as paths.
class BundleReader : public Serialize::IContentExtractor
{
public:
    // Caps on what one entry may cost to read.
    static qint64 const maxEntrySize = qint64(256) * 1024 * 1024;
    static qint64 const maxVersionFileSize = 64 * 1024;
    static qint64 const maxImagePixels = qint64(64) * 1024 * 1024;
    // What the pictures of one project may take together: 1 GB of 32-bit pixels.
    static qint64 const maxProjectPixels = qint64(256) * 1024 * 1024;

    // `pixelBudget` is the cap on the pixels of all the images decoded.
    explicit BundleReader(QString const& path, qint64 pixelBudget = maxProjectPixels);
    ~BundleReader() override;

    BundleReader(BundleReader const&) = delete;
    BundleReader& operator=(BundleReader const&) = delete;

    // The format version: 0 when none can be found, 1 for the older single-stream format.
    int GetVersion() const;
    // The project XML, from the entry that the version file names.
    bool GetProjetContent(QByteArray& bytes) const;
    // The whole entry of exactly that name.
    bool GetContent(QString const& name, QByteArray& bytes) const;
    // The first string that the XQuery gives over the version file; empty on any failure.
    QString DoQuery(QString const& query) const;
    // A new image decoded from the PNG entry, owned by the caller; null for "empty", for a
    // missing or undecodable entry and for a picture above the pixel cap. Throws
    // State::BundleError, before decoding, for a picture that would take the pixels decoded
    // so far past the budget: the project can not be opened then.
    Types::Image const* GetImage(QString const& name) override;

    // Why the last read failed.
    QString errorString() const;

private:
    bool open() const;
    bool readCurrentEntry(QString const& name, qint64 limit, QByteArray& bytes) const;
    bool fail(QString const& what) const;
    bool hasLegacyHeader() const;

    QString m_path;
    mutable QFile m_file;
    mutable QuaZip m_zip;
    mutable bool m_notAZip = false;
    mutable QString m_error;
    qint64 m_pixelBudget;
    qint64 m_decodedPixels = 0;
};
