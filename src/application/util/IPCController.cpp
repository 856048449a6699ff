/*
 * Passes calls from the window's side on to the bus engine, which answers through this object's
 * signals. The engine is made with the controller but can go earlier, so the methods that forward
 * to it test the pointer first and answer false or do nothing once it is gone.
 */
#include "IPCController.h"

#include "IPCControllerEngine.h"

#include "Zanvel/App/Application.h"

#include <QCoreApplication>

namespace IPC {

namespace {

QString const contextSuffix = QStringLiteral("ipc.bazaar");

// Set by the GUI thread before it makes the controller.
bool busJoinedLater = false;

} // namespace

QString context()
{
    std::string company;
    Zanvel::App::Application const* const application = Zanvel::App::Application::Instance();
    if (application != nullptr && application->GetCustomizationManager())
        company = application->GetCustomizationManager()->GetCompanyName();
    // A company "Abc" gives "Abc.ipc.bazaar"; without an application or its customization the
    // company is empty and the name is ".ipc.bazaar".
    return QStringLiteral("%1.").arg(QString::fromStdString(company)) + contextSuffix;
}

Controller& Controller::instance()
{
    static Controller controller;
    return controller;
}

void Controller::joinBusLater()
{
    // The flag is read once, when the controller is made, so a call after the first instance()
    // changes nothing.
    busJoinedLater = true;
}

Controller::Controller()
    : engine_(new Engine(*this, busJoinedLater))
{
    // Sockets and timers must go while the application still exists.
    if (QCoreApplication::instance() != nullptr)
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { engine_.reset(); });
}

Controller::~Controller() = default;

bool Controller::isAvailableOX()
{
    return engine_ && engine_->isAvailable(Zanvel::App::AppManager::OXBRIN);
}

bool Controller::isAvailableTD()
{
    return engine_ && engine_->isAvailable(Zanvel::App::AppManager::TALDOR);
}

bool Controller::canStartOX()
{
    return engine_ && engine_->canStart(Zanvel::App::AppManager::OXBRIN);
}

bool Controller::canStartTD()
{
    return engine_ && engine_->canStart(Zanvel::App::AppManager::TALDOR);
}

void Controller::runOX()
{
    if (engine_)
        engine_->run(Zanvel::App::AppManager::OXBRIN);
}

void Controller::runTD()
{
    if (engine_)
        engine_->run(Zanvel::App::AppManager::TALDOR);
}

void Controller::joinBus()
{
    if (engine_)
        engine_->joinBus();
}

} // namespace IPC
