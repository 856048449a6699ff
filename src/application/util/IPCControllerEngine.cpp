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

Controller::Engine::Engine(Controller& controller)
    : Message::Details::Agent(std::string("IPC::Controller::Engine"))
    , controller_(controller)
    , launcher_(new AppManager)
    , context_(new Zanvel::Bazaar::Context(context(), launcher_->GetConnectID(AppManager::FRAMEWELL), nullptr, 0))
    , protocol_(new Zanvel::App::DefaultProtocol(context_))
{
    subscribe(&Command::globalCommandObject());
    proxy_.reset(new ProxyListener(this));
    context_->Listen(proxy_);
    protocol_->RegisterEventHandler(this);
}

Controller::Engine::~Engine()
{
    protocol_->UnregisterEventHandler(this);
    proxy_.reset();
    protocol_.reset();
    context_.reset();
}

void Controller::Engine::OnNewMember(QString const& name)
{
    VLOG(30) << "OnNewMember: " << name.toStdString();
    emit controller_.startStateChanged();
    for (AppManager::AppID const id : followedSiblings)
    {
        if (name == launcher_->GetConnectID(id) && starting_.value(id))
            protocol_->StartFrom(name, launcher_->GetConnectID(AppManager::FRAMEWELL));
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
    return !starting_.value(id) && !context_->HasMember(launcher_->GetConnectID(id));
}

void Controller::Engine::run(AppManager::AppID id)
{
    QStringList const args = id == AppManager::TALDOR ? QStringList{"--source", "Framewell"} : QStringList();
    runModule(id, args);
}

void Controller::Engine::runModule(AppManager::AppID id, QStringList const& args)
{
    starting_[id] = true;
    emit controller_.startStateChanged();
    if (!launcher_->IsProcessRunned(id))
        launcher_->RunProcess(id, args);
    QString const name = launcher_->GetConnectID(id);
    if (!context_->WaitMember(name, 10000))
    {
        LOG(ERROR) << "Can't run " << name.toStdString();
        starting_.remove(id);
    }
}

void Controller::Engine::publishFileList()
{
    if (!ready_)
        return;
    for (QString const& path : files_)
        publish(Command::FileAddRequest{{&Command::globalCommandObject()}, path});
    files_.clear();
}

void Controller::Engine::publishShowTools()
{
    if (ready_)
        publish(Command::ShowToolsPageRequest{{&Command::globalCommandObject()}});
}

} // namespace IPC
