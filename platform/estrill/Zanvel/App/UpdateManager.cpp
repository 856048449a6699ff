/*
 * An update check reduces to one bool, whether the update page was opened, and that result goes to
 * each observer before CheckForUpdates returns. Only a manual check calls openUpdatePage, which
 * shows a message box instead when the customization has no update URL.
 */
#include "Zanvel/App/UpdateManager.h"

#include "Zanvel/App/AlertBox.h"
#include "Zanvel/App/Application.h"

#include <QCoreApplication>

#include <glog/logging.h>

namespace Zanvel {
namespace App {

namespace {

QString updateText(char const* text)
{
    return QCoreApplication::translate("UpdateManager", text);
}

bool openUpdatePage(QWidget* parent)
{
    Application* const application = Application::Instance();
    if (application == nullptr)
        return false;
    if (!application->GetUrl(URLKeys::CHECK_FOR_UPDATES_URL).empty())
        return application->GetLinksManager()->OpenLink(URLKeys::CHECK_FOR_UPDATES_URL);
    AlertBox::Exec(AlertBox::LEVEL_NOTICE, updateText("Check for Updates"),
                   updateText("%1 receives its updates through the software manager of your system.")
                       .arg(application->ApplicationName().toHtmlEscaped()),
                   QMessageBox::Ok, parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    return false;
}

} // namespace

void UpdateManager::CheckForUpdates(QWidget* parent, bool automatic, std::vector<IUpdateObserver*> const& observers)
{
    // Stays false for an automatic check, so observers hear the same result as after a manual one
    // that opened no page.
    bool opened = false;
    if (automatic)
        LOG(INFO) << "The automatic update check contacts nothing: updates come from the system's software manager";
    else
        opened = openUpdatePage(parent);
    for (IUpdateObserver* observer : observers)
        observer->CheckDone(opened);
}

} // namespace App
} // namespace Zanvel
