/*
 * Carries traffic between the bus and the main window's command channel. Files from the bus are
 * filtered, kept in files_ until the window reports ready, then published one by one, followed by
 * the request for the tools page. Starting a sibling marks it in starting_, and that mark decides
 * whether its later arrival or departure gets more than the general state signal. bus_ stays null
 * until the bus is joined.
 */
#include "IPCControllerEngine.h"

#include <QFileInfo>

#include <glog/logging.h>

#include <string>

namespace IPC {

namespace {

using Zanvel::App::AppManager;

// The siblings that this program starts and follows.
AppManager::AppID const followedSiblings[] = {AppManager::OXBRIN, AppManager::TALDOR};

// Another application's paths are outside input: only absolute paths of existing regular
// files go on to the main window.
QStringList localFilesOnly(QStringList const& paths)
{
    QStringList files;
    for (QString const& path : paths)
    {
        QFileInfo const info(path);
        if (info.isAbsolute() && info.isFile())
            files << path;
        else
            LOG(WARNING) << "Not a local file, left out: \"" << path.toStdString() << "\"";
    }
    return files;
}

} // namespace

Controller::Engine::Engine(Controller& controller, bool joinLater)
    : Message::Details::Agent(std::string("IPC::Controller::Engine"))
    , controller_(controller)
    , launcher_(new AppManager)
    , proxy_(new ProxyListener(this))
{
    subscribe(&Command::globalCommandObject());
    if (!joinLater)
        joinBus();
}

Controller::Engine::~Engine()
{
    // The bus holds the listener weakly, so releasing it first leaves the closing bus nothing to
    // report to while the engine is being destroyed.
    proxy_.reset();
    bus_.reset();
}

bool Controller::Engine::joinBus()
{
    if (bus_)
        return true;
    BusLinkLibrary const* const library = BusLinkLibrary::get();
    if (library == nullptr)
    {
        LOG(ERROR) << "The program cannot join the bus: its module cannot be loaded";
        return false;
    }
    // The client name is this program's own entry in the table, the same one that StartFrom()
    // later gives a sibling as the sender.
    bus_.reset(library->open(context(), launcher_->GetConnectID(AppManager::FRAMEWELL), proxy_, this));
    return true;
}

void Controller::Engine::OnNewMember(QString const& name)
{
    VLOG(30) << "OnNewMember: " << name.toStdString();
    emit controller_.startStateChanged();
    for (AppManager::AppID const id : followedSiblings)
    {
        // Only a sibling marked by runModule() is told who started it; value() gives false for an
        // id without a mark and adds no entry.
        if (name == launcher_->GetConnectID(id) && starting_.value(id))
            bus_->StartFrom(name, launcher_->GetConnectID(AppManager::FRAMEWELL));
    }
}

void Controller::Engine::OnMemberQuit(QString const& name)
{
    VLOG(30) << "OnMemberQuit: " << name.toStdString();
    emit controller_.startStateChanged();
    for (AppManager::AppID const id : followedSiblings)
    {
        if (name == launcher_->GetConnectID(id) && starting_.value(id))
        {
            // Clearing the mark lets canStart() answer true again and limits the signal to one for
            // each start.
            starting_.remove(id);
            emit controller_.childProcessTerminated();
        }
    }
}

void Controller::Engine::OnResult(long long id, Zanvel::Bazaar::Error error, QString const& description)
{
    VLOG(30) << "OnResult: (code, Description): " << error << " , " << description.toStdString();
}

void Controller::Engine::notify(Command::ReadyNotification const&)
{
    ready_ = true;
    // Files may have arrived before the window was ready; they go out now, ahead of the tools
    // page.
    if (!files_.isEmpty())
    {
        publishFileList();
        publishShowTools();
    }
}

void Controller::Engine::OnAddFiles(QStringList const& files)
{
    files_ = localFilesOnly(files);
    if (!files_.isEmpty())
    {
        publishFileList();
        publishShowTools();
    }
}

void Controller::Engine::OnStartFrom(QString const&)
{
}

void Controller::Engine::OnErrorMessage(QByteArray const&)
{
}

bool Controller::Engine::isAvailable(AppManager::AppID id)
{
    return launcher_->IsAvailable(id);
}

bool Controller::Engine::canStart(AppManager::AppID id)
{
    // Without a bus no member is known, so only the mark counts. An application that joined
    // without being started from here cannot be started either.
    return !starting_.value(id) && !(bus_ && bus_->HasMember(launcher_->GetConnectID(id)));
}

void Controller::Engine::run(AppManager::AppID id)
{
    QStringList const args = id == AppManager::TALDOR ? QStringList{"--source", "Framewell"} : QStringList();
    runModule(id, args);
}

void Controller::Engine::runModule(AppManager::AppID id, QStringList const& args)
{
    QString const name = launcher_->GetConnectID(id);
    // On the bus before the application starts, to hear it join.
    if (!joinBus())
    {
        LOG(ERROR) << "Can't run " << name.toStdString();
        return;
    }
    // The mark comes before the wait because WaitMember() processes events: OnNewMember() can run
    // inside it and looks for the mark.
    starting_[id] = true;
    emit controller_.startStateChanged();
    // A process that already runs is not started twice, but its name is still awaited on the bus.
    if (!launcher_->IsProcessRunned(id))
        launcher_->RunProcess(id, args);
    // Waits up to ten seconds; when the name does not appear, the mark is taken back so that
    // another start is possible.
    if (!bus_->WaitMember(name, 10000))
    {
        LOG(ERROR) << "Can't run " << name.toStdString();
        starting_.remove(id);
    }
}

void Controller::Engine::publishFileList()
{
    // The list is left as it is, for notify() to publish once the window is ready.
    if (!ready_)
        return;
    // Each request refers to the string in files_ instead of copying it, so the list is cleared
    // only after the loop.
    for (QString const& path : files_)
        publish(Command::FileAddRequest{{&Command::globalCommandObject()}, path});
    files_.clear();
}

void Controller::Engine::publishShowTools()
{
    // Nothing is remembered when the window is not ready, as notify() makes this call again if
    // files are waiting.
    if (ready_)
        publish(Command::ShowToolsPageRequest{{&Command::globalCommandObject()}});
}

} // namespace IPC
