/*
 * Runs one download from the address check to the verified temporary file. download() prepares the
 * digest and the file before it starts the transfer, whose callbacks then drive the rest:
 * receive() writes and hashes data, finished() makes the final checks. A running download ends in
 * end(), which clears the state and emits the signal; refusals before the start go through
 * reportLater(). `transfer` being set is what marks the object as busy.
 */
#include "Zanvel/Util/DownloadManagerCURL.h"

#include "Zanvel/Util/BackgroundHash.h"
#include "Zanvel/Util/NetworkLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTimer>
#include <glog/logging.h>

#include <memory>
#include <stdexcept>
#include <utility>

namespace Zanvel {
namespace Util {

namespace {

int constexpr kMaximumRedirects = 5;

} // namespace

DownloadManagerCURL::DownloadManagerCURL(QObject* parent)
    : QObject(parent)
{
}

DownloadManagerCURL::~DownloadManagerCURL()
{
    // The transfer goes first, so that no callback can reach the file. The file must be removed by
    // hand because auto-removal is off; no completion is emitted.
    transfer.reset();
    if (file)
        file->remove();
}

bool DownloadManagerCURL::isAllowed(QUrl const& url) const
{
    if (!url.isValid())
        return false;
    QString const scheme = url.scheme();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("file"))
        return url.isLocalFile() && url.host().isEmpty();
    // The host is compared as text, so "localhost" is refused even when loopback is allowed.
    if (scheme == QLatin1String("http"))
        return loopbackHttpAllowed && url.host() == QLatin1String("127.0.0.1");
    return false;
}

bool DownloadManagerCURL::download(QUrl const& url, QString const& destination, Expectation const& expectation)
{
    if (isBusy())
        return false;
    if (!isAllowed(url))
    {
        reportLater(UnsafeAddress, url);
        return true;
    }
    NetworkLibrary const* const network = NetworkLibrary::get();
    if (network == nullptr)
    {
        reportLater(NetworkError, url);
        return true;
    }
    std::unique_ptr<BackgroundHash> digest;
    try
    {
        digest = std::make_unique<BackgroundHash>();
    }
    catch (std::runtime_error const& error)
    {
        LOG(ERROR) << "A download cannot be checked: " << error.what();
        reportLater(FileError, url);
        return true;
    }
    QFileInfo const target(destination);
    if (destination.isEmpty() || !QDir().mkpath(target.absolutePath()))
    {
        reportLater(FileError, url);
        return true;
    }
    // QTemporaryFile replaces the XXXXXX: for "/data/a.zip" the file is named like
    // "/data/.a.zip.k3Xq9B.part".
    auto temporary = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.")
                                                      + target.fileName() + QStringLiteral(".XXXXXX.part"));
    if (!temporary->open())
    {
        reportLater(FileError, url);
        return true;
    }
    // On success the file must outlive this object's QTemporaryFile; end() and the destructor
    // remove it otherwise.
    temporary->setAutoRemove(false);
    file = std::move(temporary);
    requested = url;
    expected = expectation;
    received = 0;
    hash = std::move(digest);

    transfer.reset(network->start(this, url, kMaximumRedirects, transferTimeout, [this] { receive(); },
                                  [this] { finished(); }));
    return true;
}

void DownloadManagerCURL::cancel()
{
    if (transfer)
        end(Cancelled);
}

bool DownloadManagerCURL::isBusy() const
{
    return transfer != nullptr;
}

void DownloadManagerCURL::setTransferTimeout(int milliseconds)
{
    transferTimeout = milliseconds;
}

void DownloadManagerCURL::setLoopbackHttpAllowed(bool allowed)
{
    loopbackHttpAllowed = allowed;
}

void DownloadManagerCURL::receive()
{
    QByteArray const data = transfer->readAll();
    received += data.size();
    // Counted before writing: with 100 bytes expected, 60 and then 50 make 110, and the second
    // piece never reaches the file.
    if (expected.size >= 0 && received > expected.size)
    {
        end(TooLarge);
        return;
    }
    if (file->write(data) != data.size())
    {
        end(FileError);
        return;
    }
    hash->add(data);
}

void DownloadManagerCURL::finished()
{
    // Data may still be unread when the transfer finishes. receive() can end the download, which
    // resets `transfer`, so it is tested before further use.
    if (transfer->bytesAvailable() > 0)
    {
        receive();
        if (!transfer)
            return;
    }
    if (transfer->failed())
    {
        end(NetworkError);
        return;
    }
    // This is the address after redirects, which must pass the same test as the one asked for.
    if (!isAllowed(transfer->url()))
    {
        end(UnsafeAddress);
        return;
    }
    QVariant const status = transfer->httpStatus();
    // A file: transfer has no status and passes; any HTTP status but 200 fails, 206 included.
    if (status.isValid() && status.toInt() != 200)
    {
        end(NetworkError);
        return;
    }
    bool const rightSize = expected.size < 0 || received == expected.size;
    // result() waits for the worker to hash what is queued. The comparison is with the raw digest
    // bytes, not hexadecimal text.
    bool const rightHash = expected.sha256.isEmpty() || hash->result() == expected.sha256;
    if (!rightSize || !rightHash)
    {
        end(WrongContent);
        return;
    }
    end(file->flush() ? Success : FileError);
}

// The state is cleared before the signal is emitted, so a slot may start the next download at
// once. The transfer is destroyed here even when its own callback led to this call.
void DownloadManagerCURL::end(int code)
{
    transfer.reset();
    hash.reset();
    std::unique_ptr<QTemporaryFile> const data = std::move(file);
    QString const path = data->fileName();
    data->close();
    if (code != Success)
        data->remove();
    emit downloadComplete(code, requested, code == Success ? path : QString());
}

void DownloadManagerCURL::reportLater(int code, QUrl const& url)
{
    // Delivered after download() has returned true; with `this` as context, the report is dropped
    // if the object is destroyed first.
    QTimer::singleShot(0, this, [this, code, url]() { emit downloadComplete(code, url, QString()); });
}

} // namespace Util
} // namespace Zanvel
