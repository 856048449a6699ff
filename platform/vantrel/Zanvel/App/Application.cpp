/*
 * Keeps the program-wide managers and handles the two ends of the program's run. Managers are set
 * from outside and read at each call, so the name and the link addresses follow the customization
 * that is set at that moment. Start arms a single delayed signal for the update check, while
 * NeedToRestart only sets a flag that the destructor acts on.
 */
#include "Zanvel/App/Application.h"

#include "Zanvel/Util/StringConversion.h"

#include <QProcess>
#include <QTimer>

#include <boost/make_shared.hpp>

#include <glog/logging.h>

#include <cstdio>
#include <utility>

namespace Zanvel {
namespace App {

namespace {

// How long after Start the automatic update check is asked for: the window is up by then.
int constexpr updateCheckDelayMs = 3000;

} // namespace

// The links manager gets a callback, not addresses, so it can be made before a customization is
// set. The callback holds a bare `this`: whoever shares the links manager may ask it for addresses
// only while the application lives. The first argument is dropped because it is the program
// itself, which a restart passes separately.
Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
    , linksManager_(boost::make_shared<LinksManager>(
          [this](std::string const& keyName) { return addressOf(keyName); }))
    , program_(applicationFilePath())
    , arguments_(arguments().mid(1))
{
}

Application::~Application()
{
    if (!restartPending_)
        return;
    // The new copy shares the output streams: what this one printed goes out first, and no
    // process started on the way holds it in a buffer of its own.
    std::fflush(nullptr);
    // Runs before the QApplication base is torn down, so the new copy may already be running while
    // this one finishes. A failed start can only be logged at this point.
    if (!QProcess::startDetached(program_, arguments_))
        LOG(ERROR) << "The program could not be started again: " << Util::toUtf8(program_);
}

void Application::Start()
{
    if (startDone_)
        return;
    // Set before the timer is armed and not cleared again, so repeated calls cannot ask for a
    // second check.
    startDone_ = true;
    // The signal needs a running event loop, and Qt drops the timer if this object is destroyed
    // first.
    QTimer::singleShot(updateCheckDelayMs, this, &Application::AutoUpdateCheckRequested);
}

void Application::NeedToRestart()
{
    restartPending_ = true;
}

QString Application::RestartProgram() const
{
    return program_;
}

QStringList Application::RestartArguments() const
{
    return arguments_;
}

Application* Application::Instance()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

void Application::SetCustomizationManager(boost::shared_ptr<ICustomizationManager> manager)
{
    customizationManager_ = std::move(manager);
}

boost::shared_ptr<ICustomizationManager> Application::GetCustomizationManager() const
{
    return customizationManager_;
}

void Application::SetSettingsManager(boost::shared_ptr<ISettingsManager> manager)
{
    settingsManager_ = std::move(manager);
}

boost::shared_ptr<ISettingsManager> Application::GetSettingsManager() const
{
    return settingsManager_;
}

void Application::SetSharedSettingsManager(boost::shared_ptr<ISettingsManager> manager)
{
    sharedSettingsManager_ = std::move(manager);
}

boost::shared_ptr<ISettingsManager> Application::GetSharedSettingsManager() const
{
    return sharedSettingsManager_;
}

void Application::SetLookAndFeelManager(boost::shared_ptr<ILookAndFeelManager> manager)
{
    lookAndFeelManager_ = std::move(manager);
}

boost::shared_ptr<ILookAndFeelManager> Application::GetLookAndFeelManager() const
{
    return lookAndFeelManager_;
}

boost::shared_ptr<LinksManager> Application::GetLinksManager() const
{
    return linksManager_;
}

std::string Application::GetUrl(URLKeys const& key) const
{
    return linksManager_->GetUrl(key);
}

QString Application::ApplicationName() const
{
    if (!customizationManager_)
        return applicationName();
    return Util::fromUtf8(customizationManager_->GetApplicationName());
}

std::string Application::addressOf(std::string const& keyName) const
{
    // The local copy keeps the customization alive through the call.
    boost::shared_ptr<ICustomizationManager const> const customization = customizationManager_;
    return customization ? customization->GetUrl(keyName) : std::string();
}

} // namespace App
} // namespace Zanvel
