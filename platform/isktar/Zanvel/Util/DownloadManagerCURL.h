#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QTemporaryFile;

namespace Zanvel {
namespace Util {
class BackgroundHash;
class NetworkTransfer;
} // namespace Util
} // namespace Zanvel

namespace Zanvel {
namespace Util {

// What the data of a download must be; a negative size or an empty hash is not checked.
struct DownloadExpectation
{
    qint64 size = -1;
    QByteArray sha256;
};

// Downloads one file at a time. Addresses are https (with the peer's certificate checked),
// file: (a local file), or plain http to 127.0.0.1 when that is allowed (for tests); a
// redirect may not lead to a less safe scheme, and a transfer that stalls longer than the
// transfer timeout fails. The data goes into a temporary file in the destination's folder
// (created when missing); a transfer beyond the expected size stops at once. A download that
// ends checks the size and SHA-256 it was given and reports `downloadComplete` exactly once:
// Success with the temporary file, which the caller then owns, or a failure code with an
// empty file name and no file left behind. The address reported is the one asked for, never a
// redirect's. GUI thread only (the object's thread).
class DownloadManagerCURL : public QObject
{
    Q_OBJECT

public:
    enum Code
    {
        Success = 0,
        NetworkError = 1,
        UnsafeAddress = 2,
        TooLarge = 3,
        WrongContent = 4,
        Cancelled = 5,
        FileError = 6,
    };

    using Expectation = DownloadExpectation;

    explicit DownloadManagerCURL(QObject* parent = nullptr);
    ~DownloadManagerCURL() override;

    // Starts a download into a temporary file beside `destination` and returns true; its
    // completion follows, from the event loop when the address or the folder is refused at
    // once. While a download runs another is refused: false, and nothing is reported.
    bool download(QUrl const& url, QString const& destination, Expectation const& expected = Expectation());
    // Stops the running download; its completion (Cancelled) is reported inside this call.
    void cancel();
    bool isBusy() const;

    // Milliseconds without data after which a transfer fails; 0 waits for ever.
    void setTransferTimeout(int milliseconds);
    void setLoopbackHttpAllowed(bool allowed);

    // Whether an address may be fetched at all.
    bool isAllowed(QUrl const& url) const;

signals:
    void downloadComplete(int code, QUrl url, QString file);

private:
    void receive();
    void finished();
    void end(int code);
    void reportLater(int code, QUrl const& url);

    int transferTimeout = 30000;
    bool loopbackHttpAllowed = false;

    // The running download; all null or empty while none runs.
    std::unique_ptr<NetworkTransfer> transfer;
    std::unique_ptr<QTemporaryFile> file;
    QUrl requested;
    Expectation expected;
    qint64 received = 0;
    std::unique_ptr<BackgroundHash> hash;
};

} // namespace Util
} // namespace Zanvel
