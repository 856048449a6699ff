#pragma once

#include "Import/StockManifest.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

namespace Import {

class Downloader;

// Fetches the stock files that are missing on disk, one at a time, and marks their entries in
// the stock media collection: 0 while waiting or downloading, 3 once the file is in place, 4
// when it could not be fetched. Files come from the stock base address and must match the
// stock manifest's size and SHA-256; a file is moved into place only after that check. The
// queue runs in ascending path order. Everything runs on the GUI thread.
class ResourceMonitor : public QObject
{
    Q_OBJECT

public:
    class Impl;

    ResourceMonitor();
    // A running download is stopped and leaves no file; nothing further starts.
    ~ResourceMonitor() override;

    // Queues a download of `address` into `path` (a path queued or running is left alone). A path
    // without its manifest entry, or with no manifest that can be read, is never fetched.
    void download(QString const& path, QString const& address);
    // Drops the queued download of the address.
    void cancel(QString const& address);
    void startDownloading();

    // The manifest entry of a local stock file, or null.
    StockManifest::Entry const* expectation(QString const& path) const;
    bool isQueuedOrRunning(QString const& path) const;

    // Milliseconds without data after which a download fails.
    void setTransferTimeout(int milliseconds);

public slots:
    void finalize();
    void downloadCompleted(int code, QUrl url, QString file);

private:
    // Moves a checked download into place; true when the file is there afterwards.
    bool place(QString const& file, QString const& path) const;

    Impl* const impl;
    Downloader* const downloader;
    StockManifest const manifest;
    // Missing files by local path, to the address each is fetched from.
    QMap<QString, QString> queue;
    // The running download's path and address; empty while none runs.
    QString currentPath;
    QString currentAddress;
};

} // namespace Import
