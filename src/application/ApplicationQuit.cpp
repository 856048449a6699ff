/*
 * Lets quitting and restarting wait for busy controllers. Their signals keep busySenders_ up to
 * date, and once quitting_ is set, the idle signal that empties the set finishes the quit. A
 * restart goes through the same steps, with restartRequested_ remembered until then.
 */
#include "Application.h"

#include "RunningTasks.h"

#include "Zanvel/App/AlertBox.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <glog/logging.h>

void Application::senderIsBusy()
{
    // sender() is null unless a signal made the call. The set holds a controller once however
    // often it reports busy, so a single idle report removes it.
    if (QObject* const busy = sender())
        busySenders_.insert(busy);
}

void Application::senderIsIdle()
{
    busySenders_.remove(sender());
    tryQuitting();
}

void Application::tryQuitting()
{
    if (quitting_ && busySenders_.isEmpty())
        finishQuitting();
}

void Application::prepareToQuit()
{
    // A window that refuses to close also calls off a confirmed restart.
    if (!closeTopLevelWindows())
        restartRequested_ = false;
    quitting_ = true;
    if (busySenders_.isEmpty())
        finishQuitting();
}

void Application::waitForSenders()
{
    prepareToQuit();
    if (busySenders_.isEmpty())
        return;
    runningTasks_->cancelLongWork();
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &waitLoop_, &QEventLoop::quit);
    limit.start(quitWaitMs_);
    // The nested loop keeps events flowing so that idle signals can still arrive; finishQuitting()
    // or the time limit ends it.
    waitLoop_.exec();
    if (busySenders_.isEmpty())
        return;
    LOG(ERROR) << "Quitting while " << busySenders_.size() << " controllers are still busy after " << quitWaitMs_
               << " ms";
    busySenders_.clear();
    // Called even though controllers are still busy, so that a confirmed restart goes ahead after
    // the limit.
    finishQuitting();
}

void Application::finishQuitting()
{
    waitLoop_.quit();
    if (!restartRequested_)
        return;
    // Cleared first, because aboutToQuit leads here again and would otherwise ask for a second
    // restart.
    restartRequested_ = false;
    // The qualified name reaches the base; a plain call would show the question again.
    Zanvel::App::Application::NeedToRestart();
}

bool Application::closeTopLevelWindows()
{
    // A window's close may take others with it.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : topLevelWidgets())
    {
        if (window->parentWidget() == nullptr && window->isVisible())
            windows.append(window);
    }
    bool allClosed = true;
    for (QPointer<QWidget> const& window : qAsConst(windows))
    {
        // close() stands before the && so that every remaining window is asked even after one has
        // refused.
        if (window && window->isVisible())
            allClosed = window->close() && allClosed;
    }
    return allClosed;
}

void Application::NeedToRestart()
{
    Zanvel::App::AlertBox box(
        Zanvel::App::AlertBox::LEVEL_NOTICE, QCoreApplication::translate("ApplicationRestarter", "Attention"),
        QCoreApplication::translate("ApplicationRestarter",
                                    "<b>This will restart the application.</b><br>Do you want to continue?"),
        QMessageBox::Ok | QMessageBox::Cancel, activeWindow(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    if (box.Exec() != QMessageBox::Ok)
        return;
    restartRequested_ = true;
    prepareToQuit();
}

void Application::setQuitWaitLimit(int milliseconds)
{
    quitWaitMs_ = milliseconds;
}

// Nobody may be there to answer a question: the windows are told first, so that they keep
// unsaved work for the next start instead of asking about it.
void Application::quitOnSignal()
{
    LOG(INFO) << "The system asks the program to end: closing its windows";
    emit sessionEnding();
    if (closeTopLevelWindows())
        quit();
}
