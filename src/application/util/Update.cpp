#include "Update.h"

#include "Settings/Settings.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/UpdateManager.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace Update {

namespace {

// Runs the automatic check when the application base asks for it, then goes; a child of the
// window, so it goes with it too.
class AutoCheck : public QObject
{
public:
    explicit AutoCheck(QWidget* parent)
        : QObject(parent)
        , window(parent)
    {
    }

    void run()
    {
        if (done)
            return;
        done = true;
        if (window)
            Zanvel::App::UpdateManager::CheckForUpdates(window, true, {});
        deleteLater();
    }

private:
    QPointer<QWidget> window;
    bool done = false;
};

} // namespace

void autoCheck(QWidget* parent)
{
    Zanvel::App::Application* const application = Zanvel::App::Application::Instance();
    if (!Settings::autoUpdate() || application == nullptr || parent == nullptr)
        return;
    auto* const handler = new AutoCheck(parent);
    QObject::connect(application, &Zanvel::App::Application::AutoUpdateCheckRequested, handler, &AutoCheck::run);
}

void check(QWidget* parent)
{
    Zanvel::App::UpdateManager::CheckForUpdates(parent, false, {});
}

} // namespace Update
