/*
 * Runs the download manager against a local stock server and checks how each transfer ends. The
 * fixture stores each downloadComplete signal in a list; a test starts a download, runs the event
 * loop until the list or the server's request log shows progress, then checks the code, address
 * and files. Completions pile up within a test, so one that downloads several times must clear the
 * list before each start.
 */
#include "StockTestSupport.h"

#include "Zanvel/Util/DownloadManagerCURL.h"

#include "TestWaits.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>

namespace {

using Downloader = Zanvel::Util::DownloadManagerCURL;
using Fault = LocalStockServer::Fault;

struct Completion
{
    int code;
    QUrl url;
    QString file;
};

class StockDownloader : public testing::Test
{
protected:
    StockDownloader()
        : server(files)
    {
        // Needed for the server's addresses: a downloader without this setting refuses them, as
        // the last test shows.
        downloader.setLoopbackHttpAllowed(true);
        downloader.setTransferTimeout(300);
        QObject::connect(&downloader, &Downloader::downloadComplete,
                         [this](int code, QUrl url, QString file) { completions.push_back({code, url, file}); });
    }

    // Takes size and digest from the content the server hands out, so a truncated or altered
    // transfer would not match.
    Downloader::Expectation expectationOf(QString const& key) const
    {
        QByteArray const content = files.contents.value(key);
        return {content.size(), QCryptographicHash::hash(content, QCryptographicHash::Sha256)};
    }

    QUrl addressOf(QString const& key) const
    {
        return QUrl(server.baseAddress() + files.serverPaths.value(key));
    }

    QString destination() const
    {
        return folder.filePath("Music/Adventure.mp3");
    }

    // Hidden files are included so that a temporary file with a leading dot is noticed too. A
    // folder that was never created also gives an empty list.
    QStringList leftovers() const
    {
        return QDir(folder.filePath("Music")).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir folder;
    // Must stay above the server, which is constructed from it: members are initialised in the
    // order they are declared.
    StockFiles files;
    LocalStockServer server;
    Downloader downloader;
    std::vector<Completion> completions;
};

TEST_F(StockDownloader, ACheckedDownloadEndsInOneTemporaryFileBesideTheDestination)
{
    downloader.download(addressOf("Music/Adventure.mp3"), destination(), expectationOf("Music/Adventure.mp3"));
    ASSERT_TRUE(waitUntil([this]() { return !completions.empty(); }));

    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].code, Downloader::Success);
    EXPECT_EQ(QFileInfo(completions[0].file).absolutePath(), folder.filePath("Music"));
    QFile data(completions[0].file);
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), files.contents.value("Music/Adventure.mp3"));
}

TEST_F(StockDownloader, ACancelEndsInOneFailureAndLeavesNoFile)
{
    server.setFault(files.serverPaths.value("Music/Adventure.mp3"), Fault::Stall);
    downloader.download(addressOf("Music/Adventure.mp3"), destination(), expectationOf("Music/Adventure.mp3"));
    // The stalled request has reached the server by now, so the cancel hits a running transfer and
    // not one still waiting to start.
    ASSERT_TRUE(waitUntil([this]() { return server.requests.size() == 1; }));

    downloader.cancel();
    // Gives a second completion time to arrive; without these turns the count of one below would
    // prove little.
    for (int turn = 0; turn < 20; ++turn)
        pumpOnce();

    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].code, Downloader::Cancelled);
    EXPECT_TRUE(completions[0].file.isEmpty());
    EXPECT_FALSE(downloader.isBusy());
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(StockDownloader, TheCompletionNamesTheAddressAskedForNotTheRedirects)
{
    server.setFault("/old/Adventure.mp3", Fault::Redirect);
    server.setRedirectTarget((server.baseAddress() + files.serverPaths.value("Music/Adventure.mp3")).toUtf8());
    QUrl const asked(server.baseAddress() + "/old/Adventure.mp3");
    downloader.download(asked, destination(), expectationOf("Music/Adventure.mp3"));
    ASSERT_TRUE(waitUntil([this]() { return !completions.empty(); }));

    EXPECT_EQ(completions[0].code, Downloader::Success);
    EXPECT_EQ(completions[0].url, asked);
}

TEST_F(StockDownloader, UnsafeAddressesAndRedirectsAreRefused)
{
    std::vector<QUrl> const refused {QUrl("ftp://127.0.0.1/a"), QUrl("http://127.0.0.2/a"),
                                     QUrl("http://localhost/a"), QUrl("file://host/share/a"), QUrl("no scheme")};
    for (QUrl const& address : refused)
    {
        // A completion left from the previous address would end the wait at once and be checked in
        // place of the new one.
        completions.clear();
        downloader.download(address, destination());
        ASSERT_TRUE(waitUntil([this]() { return !completions.empty(); }));
        EXPECT_EQ(completions[0].code, Downloader::UnsafeAddress) << address.toString().toStdString();
    }

    completions.clear();
    server.setFault("/old/Adventure.mp3", Fault::Redirect);
    // Points the redirect from HTTP to a local file, which must not end in success or leave
    // anything beside the destination.
    server.setRedirectTarget(QUrl::fromLocalFile(folder.filePath("secret")).toString().toUtf8());
    downloader.download(QUrl(server.baseAddress() + "/old/Adventure.mp3"), destination());
    ASSERT_TRUE(waitUntil([this]() { return !completions.empty(); }));
    EXPECT_NE(completions[0].code, Downloader::Success);
    EXPECT_TRUE(leftovers().isEmpty());

    Downloader strict;
    EXPECT_FALSE(strict.isAllowed(addressOf("Music/Adventure.mp3")));
    EXPECT_TRUE(strict.isAllowed(QUrl("https://stock.example.org/dl/stock/audio/Adventure.mp3")));
    EXPECT_TRUE(strict.isAllowed(QUrl::fromLocalFile("/usr/share/a")));
}

} // namespace
