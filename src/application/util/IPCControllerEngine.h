#pragma once

#include "AppManager.h"
#include "Command/Messages.h"
#include "DefaultProtocol.h"
#include "IPCBusLink.h"
#include "IPCController.h"
#include "IPCProxyListener.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <QMap>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <memory>

namespace IPC {

// The controller's work: its link to the bus, the launcher and the files waiting for the main
// window.
class Controller::Engine
    : Message::Publisher<Command::FileAddRequest, Command::ShowToolsPageRequest>
    , Message::Subscriber<Command::ReadyNotification>
    , public Zanvel::App::DefaultProtocolEvents
    , public Zanvel::Bazaar::Listener
{
public:
    // Joins the bus at once unless `joinLater`.
    Engine(Controller& controller, bool joinLater);
    ~Engine() override;

    void OnNewMember(QString const& name) override;
    void OnMemberQuit(QString const& name) override;
    void OnResult(long long id, Zanvel::Bazaar::Error error, QString const& description) override;
    void notify(Command::ReadyNotification const& message) override;
    void OnAddFiles(QStringList const& files) override;
    void OnStartFrom(QString const& from) override;
    void OnErrorMessage(QByteArray const& data) override;

    bool isAvailable(Zanvel::App::AppManager::AppID id);
    bool canStart(Zanvel::App::AppManager::AppID id);
    void run(Zanvel::App::AppManager::AppID id);
    // Joins the bus unless it has; false, and logged, when its module cannot be loaded.
    bool joinBus();

private:
    void runModule(Zanvel::App::AppManager::AppID id, QStringList const& args);
    void publishFileList();
    void publishShowTools();

    Controller& controller_;
    UniquePtr<Zanvel::App::AppManager> launcher_;
    boost::shared_ptr<ProxyListener> proxy_;
    // Null until the controller joins the bus.
    std::unique_ptr<BusLink> bus_;
    QStringList files_;
    bool ready_ = false;
    QMap<Zanvel::App::AppManager::AppID, bool> starting_;
};

} // namespace IPC
