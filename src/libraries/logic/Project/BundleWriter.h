#pragma once

#include "Project/GuardedSaveFile.h"
#include "serialize/IContentReceiver.h"

#include <QByteArray>
#include <QString>

#include <quazip.h>

#include <map>

// Writes one project bundle: "versions.xml" first, then the images as the archive writer meets
// them, then whatever the caller adds. Everything goes to a temporary file next to the bundle
// path; only commit() moves the finished file over the path, so a failed or interrupted save
// leaves the previous project untouched.
class BundleWriter : public Serialize::IContentReceiver
{
public:
    // Creates missing folders, starts the temporary ZIP file and writes "versions.xml".
    explicit BundleWriter(QString const& path);
    // Discards the temporary file unless commit() succeeded.
    ~BundleWriter() override;

    BundleWriter(BundleWriter const&) = delete;
    BundleWriter& operator=(BundleWriter const&) = delete;

    // Adds one deflated entry.
    void AddContent(QString const& name, QByteArray const& bytes);
    // The entry name of the image, written as PNG the first time the pointer is met; "empty"
    // for a null image, which has no entry.
    QString const& PutImage(Types::Image const* image) override;

    // Completes the ZIP file, flushes it to disk and moves it over the bundle path. False when
    // any step of the save failed; the path then still holds what it held before.
    bool commit();
    // The first failure of this save; empty while all went well.
    QString errorString() const;

private:
    void start();
    void fail(QString const& what);
    bool failed() const;

    QString m_path;
    GuardedSaveFile m_file;
    QuaZip m_zip;
    std::map<Types::Image const*, QString> m_names;
    QString m_error;
};
