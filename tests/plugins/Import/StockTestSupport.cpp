/*
 * Gives the stock tests their surroundings: application settings in a scratch folder, a page that
 * records statuses, a set of small files and an HTTP server for them. StockFiles is the common
 * source: the manifest, the installed files and the server's answers come from the same maps, so
 * sizes and hashes agree unless a test sets a fault. The server keeps a reference to it, so the
 * files have to outlive the server. A StockSettings has to exist before code that reads or writes
 * settings, and one at a time, since it installs its managers in the application's single
 * instance.
 */
#include "StockTestSupport.h"

#include "Settings/Settings.h"

#include "Zanvel/App/Application.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

#include <boost/make_shared.hpp>

namespace {

// Fixed answers to what the application asks about itself. Texts that the tests do not need are
// empty, and applying a look or a locale does nothing.
class StockCustomization : public Zanvel::App::ICustomizationManager
{
public:
    std::string GetCompanyName() const override { return "Testers"; }
    std::string GetSettingsNamePrefix() const override { return "Stock"; }
    std::string GetSettingsNameSuffix() const override { return "Test"; }
    std::string GetApplicationName() const override { return "Pelorin"; }
    std::string GetProductName() const override { return "Pelorin"; }
    std::string GetProjectExtension() const override { return "pelproj"; }
    std::string GetSharedSettingsName() const override { return std::string(); }
    std::string GetLocalizedApplicationName() const override { return "Pelorin"; }
    std::string GetSupportMailLink() const override { return std::string(); }
    std::string GetInstanceKey() const override { return "StockTest"; }
    std::string GetUrl(std::string const&) const override { return std::string(); }
    void Apply(QWidget*) const override {}
    void SetLocale(std::string const&) override {}
};

using ContainerEdit = Message::View<EditorCollection::Container<Import::Object>>::SetterChain;

// Sets the stock flag before anyone else sees the container. The caller owns the result; StockPage
// frees it in its destructor.
EditorCollection::Container<Import::Object>* newStockContainer()
{
    auto* container = new EditorCollection::Container<Import::Object>;
    container->stock = true;
    return container;
}

} // namespace

StockSettings::StockSettings()
{
    Zanvel::App::Application* const application = Zanvel::App::Application::Instance();
    // The managers go in before the path is set below, so that the setting lands in this test's
    // store.
    application->SetSettingsManager(store.manager);
    application->SetCustomizationManager(boost::make_shared<StockCustomization>());
    QDir(folder.path()).mkpath(QStringLiteral("resources"));
    Settings::setDownloadableResourcesPath(resources());
}

StockSettings::~StockSettings()
{
    Zanvel::App::Application* const application = Zanvel::App::Application::Instance();
    // The application object outlives the test, while the store goes right after this body, so the
    // application has to let go of it first.
    application->SetSettingsManager(nullptr);
    application->SetCustomizationManager(nullptr);
}

QString StockSettings::resources() const
{
    return folder.filePath(QStringLiteral("resources"));
}

QString StockSettings::scratch(QString const& relative) const
{
    // Gives a path only; creating the file or folder is up to the caller.
    return folder.filePath(relative);
}

StockPage::StockPage()
    : Message::Details::Agent("StockPage")
    , container(newStockContainer())
{
    ContainerEdit(*this, container, false);
}

StockPage::~StockPage()
{
    // The removal has to go out before the memory is freed, because other parts may hold the
    // pointer until then.
    doRemove(container);
    delete container;
}

// Leaves out the links, which are never downloaded. The result is a copy keyed by tag, so it stays
// valid after an item is dropped.
StockPage::Statuses StockPage::fileStatuses() const
{
    Statuses statuses;
    for (auto const& [item, status] : container->item2status)
    {
        if (item->type == Import::Object::FILE)
            statuses[item->tag] = status;
    }
    return statuses;
}

// Gives -1 for a tag that is not listed, for example for "Video_Sky" after dropItem() has removed
// it. No status that the tests compare with has that value.
int StockPage::statusOf(std::string const& tag) const
{
    Import::Object const* const found = item(tag);
    return found == nullptr ? -1 : container->item2status.at(found);
}

Import::Object const* StockPage::item(std::string const& tag) const
{
    for (Import::Object const* entry : container->items)
    {
        if (entry->tag == tag)
            return entry;
    }
    return nullptr;
}

// The edits go through one chain and not straight to the container, so the list and the two maps
// change together in one request. The item itself is not freed, and one that is not listed changes
// nothing.
void StockPage::dropItem(Import::Object const* item)
{
    ContainerEdit chain(*this, static_cast<Collection const*>(container));
    auto& items = chain->items;
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
    chain->item2status.erase(item);
    chain->item2image.erase(item);
}

void StockPage::itemsStatusChanged()
{
    // Keeps a copy for each change, so a test can still look at the first state after later ones
    // have followed.
    history.push_back(fileStatuses());
}

StockFiles::StockFiles()
{
    QStringList const music {"Adventure.mp3", "Mystic.mp3", "Romantic.mp3", "Travel.mp3"};
    QStringList const video {"countdown.avi", "film.avi",       "flowers.avi", "hearts.avi",  "presents.avi",
                             "sky.avi",       "snowflakes.avi", "stars2.mov",  "stars10.mov", "wedding.avi"};
    auto const add = [this](QString const& folder, QString const& serverFolder, QString const& name) {
        QString const key = folder + QLatin1Char('/') + name;
        // The key is part of the text, so no two files have the same content or hash. "stock file
        // Video/sky.avi" has 24 bytes, which makes 960 after 40 repeats.
        contents[key] = QByteArray("stock file ").append(key.toUtf8()).repeated(40);
        // The folder names differ on the two sides: Music/Travel.mp3 is served as
        // /dl/stock/audio/Travel.mp3.
        serverPaths[key] = QStringLiteral("/dl/stock/") + serverFolder + QLatin1Char('/') + name;
    };
    for (QString const& name : music)
        add(QStringLiteral("Music"), QStringLiteral("audio"), name);
    for (QString const& name : video)
        add(QStringLiteral("Video"), QStringLiteral("video"), name);
    for (int number = 1; number <= 12; ++number)
        add(QStringLiteral("Backgrounds"), QStringLiteral("backgrounds"), QString::number(number) + ".png");
}

void StockFiles::writeManifest(QString const& path, QStringList const& leftOut) const
{
    QFile manifest(path);
    // Truncating lets a test replace the manifest that its fixture has already written.
    manifest.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (auto entry = contents.cbegin(); entry != contents.cend(); ++entry)
    {
        if (leftOut.contains(entry.key()))
            continue;
        QByteArray const hash = QCryptographicHash::hash(entry.value(), QCryptographicHash::Sha256).toHex();
        // One row is the key, the size and the hash in hex, parted by tabs. The size and hash are
        // those of the true content, so a faulty answer from the server does not match them.
        manifest.write(entry.key().toUtf8() + '\t' + QByteArray::number(entry.value().size()) + '\t' + hash + '\n');
    }
}

void StockFiles::install(QString const& resources, QStringList const& keys) const
{
    for (auto entry = contents.cbegin(); entry != contents.cend(); ++entry)
    {
        // An empty list means all files, so this cannot be asked to install none.
        if (!keys.isEmpty() && !keys.contains(entry.key()))
            continue;
        QString const path = resources + QLatin1Char('/') + entry.key();
        // Creates Music, Video or Backgrounds on first use, since opening a file does not create
        // its folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(entry.value());
    }
}

LocalStockServer::LocalStockServer(StockFiles const& stockFiles)
    : files(stockFiles)
{
    // Without a port the system picks a free one, so test programs running side by side do not
    // clash.
    listen(QHostAddress::LocalHost);
    connect(this, &QTcpServer::newConnection, this, [this]() {
        // One signal can stand for several waiting connections, so all of them are taken.
        while (QTcpSocket* const socket = nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { answer(socket); });
    });
}

QString LocalStockServer::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
}

// One path can be faulty at a time; a new call replaces the former path and fault.
void LocalStockServer::setFault(QString const& serverPath, Fault newFault)
{
    faultyPath = serverPath;
    fault = newFault;
}

void LocalStockServer::setRedirectTarget(QByteArray const& address)
{
    redirectTarget = address;
}

// Sends the second half of a held answer, which completes the length that the headers promised.
// Without a held answer, or when called twice, it does nothing.
void LocalStockServer::release()
{
    if (held == nullptr)
        return;
    held->write(heldRest);
    held->disconnectFromHost();
    held = nullptr;
}

void LocalStockServer::answer(QTcpSocket* socket)
{
    QByteArray const head = socket->readAll();
    QList<QByteArray> const words = head.split(' ');
    // Splitting "GET /dl/stock/video/sky.avi HTTP/1.1" at the spaces puts the path second.
    // Anything but a GET is neither answered nor noted.
    if (words.size() < 2 || words[0] != "GET")
        return;
    QString const path = QString::fromUtf8(words[1]);
    // Noted before the fault is looked at, so requests that end in an error count as well.
    requests.push_back(path);
    // Looks up the map backwards, from server path to key. An unknown path gives an empty key and
    // so a 404 below.
    QString const key = files.serverPaths.key(path);
    Fault const now = path == faultyPath ? fault : Fault::None;
    if (now == Fault::Redirect)
    {
        socket->write("HTTP/1.1 302 Found\r\nLocation: " + redirectTarget
                      + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    if (key.isEmpty() || now == Fault::NotFound)
    {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    QByteArray body = files.contents.value(key);
    // Changes the first byte whatever it was and keeps the length, so the size check still passes
    // and just the hash is wrong.
    if (now == Fault::WrongHash)
        body[0] = body[0] == 'x' ? 'y' : 'x';
    // Added before the headers are built, so Content-Length agrees with the body and the answer is
    // sound HTTP, but 8 bytes longer than the manifest says.
    if (now == Fault::Oversize)
        body += "and more";
    QByteArray const headers = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (now == Fault::Short || now == Fault::Stall || now == Fault::Hold)
    {
        // The headers promise the full length but half is sent, 480 of 960 bytes for sky.avi.
        // Short then closes the connection, so the client sees the early end; Stall and Hold leave
        // it open, and the client just waits.
        socket->write(headers + body.left(body.size() / 2));
        if (now == Fault::Short)
            socket->disconnectFromHost();
        if (now == Fault::Hold)
        {
            held = socket;
            // Starts at the same byte where the first half stopped, so both parts join without a
            // gap for odd lengths too.
            heldRest = body.mid(body.size() / 2);
        }
        return;
    }
    socket->write(headers + body);
    // Closes after the written data has gone out, so the body is not cut off.
    socket->disconnectFromHost();
}
