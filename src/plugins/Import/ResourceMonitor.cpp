/*
 * Runs the download queue of the stock files. Impl calls download() for a missing file;
 * startDownloading() takes one path at a time, and downloadCompleted() moves the result into
 * place, reports it to Impl and starts the next. A non-empty currentPath means that a download is
 * running.
 */
#include "Import/ResourceMonitor.h"

#include "Import/Downloader.h"
#include "Import/ResourceMonitorImpl.h"
#include "Import/StockFiles.h"

#include "Settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <glog/logging.h>

#include <utility>

namespace Import {

ResourceMonitor::ResourceMonitor()
    : impl(new Impl(this))
    , downloader(new Downloader(this))
    , manifest(StockManifest::read(Settings::stockManifestPath()))
{
    downloader->setLoopbackHttpAllowed(Settings::stockLoopbackHttpAllowed());
    connect(downloader, &Downloader::downloadComplete, this, &ResourceMonitor::downloadCompleted);
}

ResourceMonitor::~ResourceMonitor()
{
    // Disconnecting comes first, so that a completion reported by cancel() cannot reach
    // downloadCompleted() and start the next queued file during destruction.
    disconnect(downloader, nullptr, this, nullptr);
    if (downloader->isBusy())
        downloader->cancel();
}

void ResourceMonitor::finalize()
{
    // The monitor has to live on the heap, and nothing may use it after this line.
    delete this;
}

void ResourceMonitor::download(QString const& path, QString const& address)
{
    if (isQueuedOrRunning(path))
        return;
    queue.insert(path, address);
    startDownloading();
}

void ResourceMonitor::cancel(QString const& address)
{
    // A running download has already left the queue, so it is not found here and carries on.
    QString const path = queue.key(address);
    if (!path.isEmpty())
        queue.remove(path);
}

void ResourceMonitor::startDownloading()
{
    while (currentPath.isEmpty() && !queue.isEmpty())
    {
        // QMap sorts its keys as text: 1.png comes before 10.png, and 12.png before 2.png.
        QString const path = queue.firstKey();
        QString const address = queue.take(path);
        // Without its size and hash a file could be anything: it is not fetched at all.
        StockManifest::Entry const* const entry = expectation(path);
        if (entry == nullptr)
        {
            LOG(ERROR) << "The stock manifest has no entry for " << path.toStdString() << "; it is not downloaded";
            impl->markErrored(address);
            continue;
        }
        // Set before download(), so that a completion reported from within the call finds its
        // path.
        currentPath = path;
        currentAddress = address;
        downloader->download(QUrl(address, QUrl::TolerantMode), path, {entry->size, entry->sha256});
    }
}

StockManifest::Entry const* ResourceMonitor::expectation(QString const& path) const
{
    return manifest.entry(stockKey(path));
}

bool ResourceMonitor::isQueuedOrRunning(QString const& path) const
{
    return path == currentPath || queue.contains(path);
}

void ResourceMonitor::setTransferTimeout(int milliseconds)
{
    downloader->setTransferTimeout(milliseconds);
}

void ResourceMonitor::downloadCompleted(int code, QUrl, QString file)
{
    if (currentPath.isEmpty())
        return;
    // Cleared first, because startDownloading() does nothing while a path is set.
    QString const path = std::exchange(currentPath, QString());
    QString const address = std::exchange(currentAddress, QString());
    if (code == Downloader::Success && place(file, path))
        impl->markDownloaded(address);
    else
        impl->markErrored(address);
    startDownloading();
}

bool ResourceMonitor::place(QString const& file, QString const& path) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::rename does not overwrite an existing file; it fails instead.
    if (QFile::rename(file, path))
        return true;
    QFile::remove(file);
    // A file that appeared at the path meanwhile is kept and counts as present.
    return QFileInfo::exists(path);
}

} // namespace Import
