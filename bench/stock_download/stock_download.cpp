// MB/s of one 64 MB file fetched through the stock resource monitor, beside a bare
// QNetworkAccessManager download written to disk, both from the same loopback server.

#include "Import/ResourceMonitor.h"
#include "Settings/Settings.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/ICustomizationManager.h"
#include "Zanvel/App/SettingsManager.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Times the same download in two ways and prints both speeds and their ratio. A server on a second
// thread answers with one generated body, while the main thread runs both clients and pumps their
// events until each is done. The manifest, which holds the body's size and SHA-256, and the
// settings that point at it are in place before the first monitor is created. Each round runs the
// bare download first and then the monitor, so both meet similar conditions. The server is deleted
// in its own thread before that thread is stopped.
int constexpr kMegabytes = 64;
// An odd count gives the median a true middle: with 5 rounds, index 5 / 2 = 2 of the sorted
// ratios.
int constexpr kRuns = 5;
// The server never looks at the requested path, so this matters only to the side that fetches.
char const* const kServerPath = "/dl/stock/audio/Adventure.mp3";

// Fixed answers for the application. The links and the shared settings name are empty, and Apply
// and SetLocale do nothing.
class Customization : public Zanvel::App::ICustomizationManager
{
public:
    std::string GetCompanyName() const override { return "Zanvel"; }
    std::string GetSettingsNamePrefix() const override { return "Bench"; }
    std::string GetSettingsNameSuffix() const override { return "Stock"; }
    std::string GetApplicationName() const override { return "Pelorin"; }
    std::string GetProductName() const override { return "Pelorin"; }
    std::string GetProjectExtension() const override { return "pelproj"; }
    std::string GetSharedSettingsName() const override { return std::string(); }
    std::string GetLocalizedApplicationName() const override { return "Pelorin"; }
    std::string GetSupportMailLink() const override { return std::string(); }
    std::string GetInstanceKey() const override { return "BenchStock"; }
    std::string GetUrl(std::string const&) const override { return std::string(); }
    void Apply(QWidget*) const override {}
    void SetLocale(std::string const&) override {}
};

// Serves one body to every GET, on a thread of its own.
class Server : public QTcpServer
{
public:
    explicit Server(QByteArray const& body)
        : body(body)
    {
        connect(this, &QTcpServer::newConnection, this, [this]() {
            // One signal can stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket* const socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
                    // The request is read only to empty the buffer; its content does not change
                    // the answer.
                    socket->readAll();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(this->body.size())
                                  + "\r\nConnection: close\r\n\r\n");
                    socket->write(this->body);
                    // Closes only after the queued body has been sent, so the large write above is
                    // not cut short.
                    socket->disconnectFromHost();
                });
        });
    }

private:
    QByteArray const body;
};

// Runs the calling thread's events until done() holds. The clients live on this thread and would
// make no progress if it merely slept. There is no time limit.
template <class Condition>
void waitFor(Condition done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

double bareSeconds(QUrl const& url, QString const& path)
{
    QNetworkAccessManager network;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QElapsedTimer timer;
    timer.start();
    QNetworkReply* const reply = network.get(QNetworkRequest(url));
    // Writes while data is still arriving, so disk work is part of the measured time.
    QObject::connect(reply, &QNetworkReply::readyRead, [&]() { file.write(reply->readAll()); });
    waitFor([&]() { return reply->isFinished(); });
    // Takes whatever was still buffered when the reply finished.
    file.write(reply->readAll());
    file.close();
    // Read after close(), so that flushing the file's buffer counts too.
    double const seconds = timer.nsecsElapsed() / 1e9;
    reply->deleteLater();
    return seconds;
}

double monitorSeconds(QString const& address, QString const& path)
{
    // The wait below ends as soon as the path exists; a copy from the round before would end it at
    // once.
    QFile::remove(path);
    auto* const monitor = new Import::ResourceMonitor;
    QElapsedTimer timer;
    timer.start();
    monitor->download(path, address);
    waitFor([&]() { return QFileInfo::exists(path); });
    double const seconds = timer.nsecsElapsed() / 1e9;
    delete monitor;
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    // Set before the application is constructed, so that settings kept under this folder go to the
    // scratch folder and not to the user's own.
    qputenv("XDG_CONFIG_HOME", (folder.path() + "/config").toUtf8());
    Zanvel::App::Application application(argc, argv);
    application.SetCustomizationManager(boost::make_shared<Customization>());
    application.SetSettingsManager(boost::make_shared<Zanvel::App::SettingsManager>("BenchStockDownload", "Zanvel"));

    QByteArray body(kMegabytes * 1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>((i * 131) ^ (i >> 9));
    QThread serverThread;
    auto* const server = new Server(body);
    // Listening before the move lets this thread set up the socket; with no port given, the system
    // picks a free one.
    server->listen(QHostAddress::LocalHost);
    // Works only because the server has no parent. From here on its handlers run on serverThread.
    server->moveToThread(&serverThread);
    serverThread.start();

    QString const resources = folder.path() + "/resources";
    QDir().mkpath(resources + "/Music");
    QString const manifest = folder.path() + "/manifest.txt";
    QFile list(manifest);
    list.open(QIODevice::WriteOnly);
    // One line of relative path, size and hex hash, parted by tabs: the path, then 67108864, then
    // 64 hex digits. The path is relative to the resources folder and names the file that
    // monitorSeconds waits for.
    list.write("Music/Adventure.mp3\t" + QByteArray::number(body.size()) + '\t'
               + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n');
    // Flushes the line to disk before anything reads the manifest.
    list.close();
    QString const base = QStringLiteral("http://127.0.0.1:%1").arg(server->serverPort());
    Settings::setDownloadableResourcesPath(resources);
    Settings::setStockManifestPath(manifest);
    Settings::setStockBaseAddress(base);
    Settings::setStockLoopbackHttpAllowed(true);
    QString const address = base + kServerPath;

    // Each round runs both sides back to back; the median of the rounds' ratios is less moved by
    // other work on the machine than the best times are.
    double bare = 1e9;
    double checked = 1e9;
    std::vector<double> ratios;
    for (int run = 0; run < kRuns; ++run)
    {
        double const bareRun = bareSeconds(QUrl(address), folder.path() + "/bare.bin");
        double const checkedRun = monitorSeconds(address, resources + "/Music/Adventure.mp3");
        bare = std::min(bare, bareRun);
        checked = std::min(checked, checkedRun);
        // Both sides move the same bytes, so bare time over monitor time is the monitor's speed
        // relative to the bare one: 0.20 s against 0.25 s gives 0.80.
        ratios.push_back(bareRun / checkedRun);
    }
    std::sort(ratios.begin(), ratios.end());
    QFile const placed(resources + "/Music/Adventure.mp3");
    std::printf("file: %d MB, best of %d runs each, loopback HTTP\n", kMegabytes, kRuns);
    std::printf("bare QNetworkAccessManager to disk: %8.1f MB/s (%d bytes)\n", kMegabytes / bare, body.size());
    std::printf("stock resource monitor (checked):  %8.1f MB/s (%lld bytes placed)\n", kMegabytes / checked,
                static_cast<long long>(placed.size()));
    std::printf("ratio monitor / bare: %.2f of the best times, %.2f median of the rounds (goal: at least 0.90)\n",
                bare / checked, ratios[ratios.size() / 2]);

    // The server and its sockets belong to serverThread, so they are deleted there. This must come
    // before quit(): with the event loop stopped, the blocking call would never return.
    QMetaObject::invokeMethod(server, [server]() { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    application.SetSettingsManager(nullptr);
    application.SetCustomizationManager(nullptr);
    return 0;
}
