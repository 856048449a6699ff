/*
 * Runs Import::ResourceMonitor against a small HTTP server on this machine and checks what it asks
 * for, what ends up in the resources folder and which status the items get. The fixture's
 * constructor writes a manifest and points the settings at it and at the server. A test then
 * installs some of the stock files, may set a fault for one path, and calls start(), which
 * registers the items before it creates the monitor. Results come back through the page: its
 * history grows with status updates, and the waits poll it. Status 0 means still downloading, 3
 * present and 4 failed.
 */
#include "StockTestSupport.h"

#include "EditorCollection/Controller.h"
#include "EditorCollection/RegisterItemRequest.h"
#include "Import/Registrator.h"
#include "Import/ResourceMonitor.h"

#include "Connection/Synchronizer.h"
#include "Settings/Settings.h"

#include "Message/Publisher.h"

#include "TestWaits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

using testing::ElementsAreArray;
using Item = Import::Object;
using Fault = LocalStockServer::Fault;

// A few turns of the event loop: enough for the monitor's zero-delay steps.
void settle()
{
    // A fixed number of turns, because callers use this to show that something does not happen and
    // so have no condition to wait for.
    for (int turn = 0; turn < 20; ++turn)
        pumpOnce();
}

// A file that cannot be opened reads as empty. That still tells a missing file from a stock file,
// since no stock file is empty.
QByteArray contentOf(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below the folder, hidden ones included, relative to it.
QStringList filesBelow(QString const& folder)
{
    // Hidden files count too, so a temporary file left by a download shows up in the totals that
    // the tests compare.
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        found.push_back(QDir(folder).relativeFilePath(files.next()));
    found.sort();
    return found;
}

class StockMonitor : public testing::Test
{
protected:
    // The server already listens when its own constructor is done, so its address with the chosen
    // port can be stored here.
    StockMonitor()
        : server(files)
    {
        files.writeManifest(manifestPath());
        Settings::setStockManifestPath(manifestPath());
        Settings::setStockBaseAddress(server.baseAddress());
        // The test server speaks plain HTTP, which the monitor refuses without this setting.
        Settings::setStockLoopbackHttpAllowed(true);
    }

    ~StockMonitor() override
    {
        // The monitor goes first, while the page, controller and synchronizer still exist; members
        // are destroyed only after this body. A null pointer is fine here, for tests that never
        // start a monitor or have given it up.
        delete monitor;
    }

    QString manifestPath() const
    {
        return settings.scratch("manifest.txt");
    }

    // The history is cleared between registering and creating the monitor, so that history.front()
    // is the monitor's first update and not one caused by registering.
    void start()
    {
        Import::Registrator::instance()->registerImports();
        page.history.clear();
        startMonitor();
    }

    void startMonitor()
    {
        monitor = new Import::ResourceMonitor;
        // A low timeout keeps the stalled-server case short, because that server never closes the
        // connection itself.
        monitor->setTransferTimeout(300);
    }

    bool waitUntilNoneDownloading()
    {
        return waitUntil([this]() {
            // Registering gives the files status 3, so before the monitor's first update none of
            // them is at 0 and the check would pass at once. The non-empty history rules that out.
            StockPage::Statuses const statuses = page.fileStatuses();
            return !page.history.empty()
                && std::none_of(statuses.begin(), statuses.end(), [](auto const& entry) { return entry.second == 0; });
        });
    }

    QString localPath(QString const& key) const
    {
        return settings.resources() + "/" + key;
    }

    // The order of these members matters. The settings come first and go last, the server keeps a
    // reference to files, and the page has to go before the controller and synchronizer because
    // its destructor still sends the removal of its container.
    StockSettings settings;
    StockFiles files;
    LocalStockServer server;
    Connection::Synchronizer synchronizer;
    EditorCollection::Controller<Item> controller;
    StockPage page;
    Import::ResourceMonitor* monitor = nullptr;
};

TEST_F(StockMonitor, AllFilesPresentMakesNoRequestAndChangesNoStatus)
{
    files.install(settings.resources());
    start();
    // No status update is expected, so waitUntilNoneDownloading() could not succeed here.
    settle();

    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(page.history.empty());
    for (auto const& [tag, status] : page.fileStatuses())
        EXPECT_EQ(status, 3) << tag;
}

TEST_F(StockMonitor, AnEmptyFolderFetchesEveryFileAdventureFirstThenByPath)
{
    start();
    ASSERT_TRUE(waitUntilNoneDownloading());

    ASSERT_FALSE(page.history.empty());
    // The first update shows the whole queue at once: 26 files, all at 0, before any has finished.
    StockPage::Statuses const first = page.history.front();
    EXPECT_EQ(first.size(), 26u);
    for (auto const& [tag, status] : first)
        EXPECT_EQ(status, 0) << tag;
    // After Adventure the order follows the local path, not the server path: Backgrounds, Music,
    // Video, although Music is served from "audio". Names compare as text, so 10, 11 and 12 come
    // before 2, and stars10 before stars2.
    QStringList expected {"/dl/stock/audio/Adventure.mp3"};
    for (QString const number : {"1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8", "9"})
        expected.push_back("/dl/stock/backgrounds/" + number + ".png");
    for (QString const name : {"Mystic.mp3", "Romantic.mp3", "Travel.mp3"})
        expected.push_back("/dl/stock/audio/" + name);
    for (QString const name : {"countdown.avi", "film.avi", "flowers.avi", "hearts.avi", "presents.avi", "sky.avi",
                               "snowflakes.avi", "stars10.mov", "stars2.mov", "wedding.avi"})
        expected.push_back("/dl/stock/video/" + name);
    EXPECT_EQ(server.requests, expected);
    for (auto const& [tag, status] : page.fileStatuses())
        EXPECT_EQ(status, 3) << tag;
    for (auto entry = files.contents.cbegin(); entry != files.contents.cend(); ++entry)
        EXPECT_EQ(contentOf(localPath(entry.key())), entry.value()) << entry.key().toStdString();
    // Exactly the 26 files: one temporary file left behind would make 27.
    EXPECT_EQ(filesBelow(settings.resources()).size(), 26);
}

struct FaultCase
{
    char const* name;
    Fault fault;
};

TEST_F(StockMonitor, AFailedDownloadMarksItsItemLeavesNothingAndTheQueueGoesOn)
{
    std::vector<FaultCase> const cases {{"not found", Fault::NotFound},   {"wrong hash", Fault::WrongHash},
                                        {"short data", Fault::Short},     {"oversize data", Fault::Oversize},
                                        {"stalled server", Fault::Stall}};
    // The first file fails in each round. The second is behind it in the queue and shows that the
    // queue goes on.
    QStringList missing {"Backgrounds/1.png", "Backgrounds/2.png"};
    QStringList present = files.contents.keys();
    for (QString const& key : missing)
        present.removeAll(key);
    files.install(settings.resources(), present);
    Import::Registrator::instance()->registerImports();

    for (FaultCase const& failure : cases)
    {
        SCOPED_TRACE(failure.name);
        // The round before has fetched this file. Unless it goes, the next monitor would find it
        // present and make one request instead of two. In the first round there is nothing to
        // remove.
        QFile::remove(localPath("Backgrounds/2.png"));
        server.requests.clear();
        server.setFault("/dl/stock/backgrounds/1.png", failure.fault);
        // The old monitor goes before the count is taken, so that updates after it come from the
        // new one. The pointer is null until startMonitor() sets it again.
        delete std::exchange(monitor, nullptr);
        std::size_t const updates = page.history.size();
        startMonitor();

        // Both files are fetched again by the new monitor, the first failing.
        ASSERT_TRUE(waitUntil([&]() {
            // Background_2 still has status 3 from the round before, so the status alone would
            // prove nothing. A new update and both requests are needed as well.
            return page.history.size() > updates && server.requests.size() == 2
                && page.statusOf("Background_2") == 3;
        }));
        EXPECT_EQ(page.statusOf("Background_1"), 4);
        EXPECT_FALSE(QFileInfo::exists(localPath("Backgrounds/1.png")));
        // Twelve backgrounds less the failed one; a partial file under another name would make it
        // 12.
        EXPECT_EQ(filesBelow(settings.resources() + "/Backgrounds").size(), 11);
        EXPECT_EQ(server.requests, (QStringList {"/dl/stock/backgrounds/1.png", "/dl/stock/backgrounds/2.png"}));
    }
}

TEST_F(StockMonitor, FilesWithoutAnAddressOrWithoutChecksAreNotFetched)
{
    class Sender : public Message::Publisher<EditorCollection::RegisterItemRequest<Item>>
    {
    public:
        // Agent is a virtual base, so the most derived class has to initialize it itself.
        Sender()
            : Message::Details::Agent("Sender")
        {
        }
        using Message::Publisher<EditorCollection::RegisterItemRequest<Item>>::publish;
    };
    QStringList present = files.contents.keys();
    present.removeAll("Music/Travel.mp3");
    files.install(settings.resources(), present);
    // Replaces the manifest from the constructor. Travel.mp3 is now missing on disk and has no
    // size or hash to check a download against, though the server could deliver it.
    files.writeManifest(manifestPath(), {"Music/Travel.mp3"});
    // Outlives the page, which lists it until the fixture ends.
    static Item stranger;
    stranger.tag = "Stranger";
    // This location matches none of the stock files, so there is no address to fetch it from.
    stranger.location = (settings.resources() + "/Other/stranger.mp3").toStdString();
    Sender sender;
    EditorCollection::RegisterItemRequest<Item> request;
    request.target = &stranger;
    request.categories = {"sample_audio"};
    sender.publish(request);

    start();
    ASSERT_TRUE(waitUntilNoneDownloading());

    EXPECT_EQ(page.statusOf("Stranger"), 4);
    EXPECT_EQ(page.statusOf("Audio_Travel"), 4);
    // Both items have to fail without the server being asked at all.
    EXPECT_TRUE(server.requests.isEmpty());
}

// A download asked for directly, past the collection, is held to the manifest as well: no entry,
// or no manifest that can be read, and nothing is fetched.
TEST_F(StockMonitor, ADirectDownloadWithoutAManifestEntryIsNotFetched)
{
    QString const key = "Music/Travel.mp3";
    struct Manifest
    {
        char const* name;
        std::function<void()> write;
    };
    Manifest const manifests[] = {
        {"without the file", [&] { files.writeManifest(manifestPath(), {key}); }},
        {"missing", [&] { QFile::remove(manifestPath()); }},
        {"a folder", [&] {
             QFile::remove(manifestPath());
             QDir().mkpath(manifestPath());
         }},
    };
    for (Manifest const& manifest : manifests)
    {
        manifest.write();
        Import::ResourceMonitor direct;
        direct.setTransferTimeout(300);
        // The address is one the server would answer with the file, so the manifest alone decides
        // that nothing is fetched.
        direct.download(localPath(key), server.baseAddress() + files.serverPaths.value(key));
        settle();
        EXPECT_FALSE(direct.isQueuedOrRunning(localPath(key))) << manifest.name;
        // The list is not cleared between the rounds, so it covers the earlier ones too.
        EXPECT_TRUE(server.requests.isEmpty()) << manifest.name;
        EXPECT_FALSE(QFileInfo::exists(localPath(key))) << manifest.name;
        // The last case leaves a folder at the manifest's path; this takes it away.
        QDir(manifestPath()).removeRecursively();
    }
}

TEST_F(StockMonitor, PlainHttpIsRefusedWithoutTheTestSetting)
{
    // Undoes what the fixture's constructor allowed. The file has its manifest entry and the
    // server has the file, so this setting is the one thing in the way.
    Settings::setStockLoopbackHttpAllowed(false);
    QStringList present = files.contents.keys();
    present.removeAll("Video/sky.avi");
    files.install(settings.resources(), present);

    start();
    ASSERT_TRUE(waitUntilNoneDownloading());

    EXPECT_EQ(page.statusOf("Video_Sky"), 4);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(StockMonitor, ARemovedQueuedItemIsDroppedAndTheRunningDownloadGoesOn)
{
    QStringList present = files.contents.keys();
    present.removeAll("Video/film.avi");
    present.removeAll("Video/sky.avi");
    files.install(settings.resources(), present);
    // film.avi sorts before sky.avi, so it is the running download, held at half its body, while
    // sky.avi waits in the queue.
    server.setFault("/dl/stock/video/film.avi", Fault::Hold);
    start();
    // The server notes the request and keeps the held socket in the same call, so once the request
    // is seen, release() has something to send.
    ASSERT_TRUE(waitUntil([this]() { return server.requests.size() == 1; }));

    page.dropItem(page.item("Video_Sky"));
    server.release();

    // Waits for any end of the download, so that a failure shows as status 4 in the next line and
    // not as a timeout.
    ASSERT_TRUE(waitUntil([this]() { return page.statusOf("Video_Film") != 0; }));
    EXPECT_EQ(page.statusOf("Video_Film"), 3);
    // Gives the queue time to start sky.avi if it were still in it.
    settle();
    EXPECT_EQ(server.requests, QStringList {"/dl/stock/video/film.avi"});
    EXPECT_EQ(contentOf(localPath("Video/film.avi")), files.contents.value("Video/film.avi"));
    EXPECT_FALSE(QFileInfo::exists(localPath("Video/sky.avi")));
}

TEST_F(StockMonitor, AFileThatAppearedMeanwhileStaysAndCountsAsPresent)
{
    QStringList present = files.contents.keys();
    present.removeAll("Video/hearts.avi");
    files.install(settings.resources(), present);
    server.setFault("/dl/stock/video/hearts.avi", Fault::Hold);
    start();
    ASSERT_TRUE(waitUntil([this]() { return server.requests.size() == 1; }));

    files.install(settings.resources(), {"Video/countdown.avi"});
    // QFile::copy() does not overwrite, so this works because the half-fetched data is not kept
    // under the final name.
    QFile::copy(localPath("Video/countdown.avi"), localPath("Video/hearts.avi"));
    server.release();

    ASSERT_TRUE(waitUntil([this]() { return page.statusOf("Video_Hearts") == 3; }));
    // The texts of the two files differ, so this tells the copied file from a finished download
    // that replaced it.
    EXPECT_EQ(contentOf(localPath("Video/hearts.avi")), files.contents.value("Video/countdown.avi"));
    EXPECT_EQ(filesBelow(settings.resources() + "/Video").size(), 10);
}

TEST_F(StockMonitor, QuittingMidDownloadLeavesNoPartialFile)
{
    QStringList present = files.contents.keys();
    present.removeAll("Backgrounds/7.png");
    files.install(settings.resources(), present);
    server.setFault("/dl/stock/backgrounds/7.png", Fault::Stall);
    start();
    ASSERT_TRUE(waitUntil([this]() { return server.requests.size() == 1; }));
    // Lets the half body that the server sent reach the monitor, so that there is something
    // partial to clean up.
    settle();

    monitor->finalize();
    // After finalize() the fixture gives up the monitor; with the pointer cleared, the destructor
    // does not delete it. The turns that follow let pending cleanup run.
    monitor = nullptr;
    settle();

    EXPECT_EQ(filesBelow(settings.resources() + "/Backgrounds").size(), 11);
    EXPECT_FALSE(QFileInfo::exists(localPath("Backgrounds/7.png")));
    // Quitting is not reported as a failure: the item keeps the status of a running download.
    EXPECT_EQ(page.statusOf("Background_7"), 0);
}

// The stock files that the build made, fetched from their installed folder as on a first start.
TEST_F(StockMonitor, EndToEndTheBuiltStockFilesAreFetchedFromTheStockFolder)
{
    QString const stock = QStringLiteral(PELORIN_STOCK_DIR);
    // A file address takes the place of the test server, so the monitor copies from the folder and
    // no HTTP is involved.
    Settings::setStockBaseAddress(QUrl::fromLocalFile(stock).toString());
    Settings::setStockManifestPath(stock + "/manifest.txt");
    start();
    ASSERT_TRUE(waitUntilNoneDownloading());

    // A local copy may be done before the first status update runs.
    for (auto const& [tag, status] : page.history.front())
        EXPECT_TRUE(status == 0 || (status == 3 && QFileInfo::exists(QString::fromStdString(page.item(tag)->location))))
            << tag;
    for (auto const& [tag, status] : page.fileStatuses())
        EXPECT_EQ(status, 3) << tag;
    QFile manifest(stock + "/manifest.txt");
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    int checked = 0;
    for (QByteArray const& line : manifest.readAll().split('\n'))
    {
        QList<QByteArray> const fields = line.split('\t');
        // Skips what is not a row, such as the empty piece that split() gives after a final
        // newline.
        if (fields.size() != 3)
            continue;
        QByteArray const content = contentOf(localPath(QString::fromUtf8(fields[0])));
        EXPECT_EQ(QByteArray::number(content.size()), fields[1]) << fields[0].toStdString();
        EXPECT_EQ(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex(), fields[2]);
        ++checked;
    }
    // Without this count an empty manifest would pass, since the loop would have compared nothing.
    EXPECT_EQ(checked, 26);
}

} // namespace
