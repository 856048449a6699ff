/*
 * Settles, with message boxes, which copy of the program goes on. Two locks take part: the
 * instance id, held by the running copy, and a marker derived from it, held by the copy that is
 * asking. The constructor tries the marker, processInstances() asks the user or gives up, and the
 * result is read from shouldQuit() afterwards. Interrupting the other copy leaves this one
 * running.
 */
#include "OtherInstancesHandler.h"

#include "Zanvel/App/AlertBox.h"
#include "Zanvel/Util/LambdaQt4.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>

#include <glog/logging.h>

#include <csignal>
#include <memory>

#include <sys/types.h>

namespace {

Qt::WindowFlags const boxFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
int const closeCheckInterval = 200;

QString const markerSuffix = QStringLiteral("_message");

// Widens the box so that both buttons stand apart.
void widen(Zanvel::App::AlertBox& box, QString const& first, QString const& second)
{
    // With labels 60 and 40 pixels wide the spacer becomes 2 * (60 + 40) = 200 wide.
    QFontMetrics const metrics(box.font());
    int const width = 2 * (metrics.horizontalAdvance(first) + metrics.horizontalAdvance(second));
    auto* const layout = new QHBoxLayout;
    layout->addItem(new QSpacerItem(width, 1, QSizePolicy::Minimum, QSizePolicy::Minimum));
    // Without a grid layout nobody would take ownership of the new layout, so it is deleted.
    auto* const grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid != nullptr)
        grid->addLayout(layout, grid->rowCount() - 1, grid->columnCount() - 1, -1, -1);
    else
        delete layout;
}

} // namespace

// The marker is declared before otherCopyWaiting and so is built first, which the query in the
// initializer needs.
OtherInstancesHandler::OtherInstancesHandler(QString const& id, QObject* parent)
    : QObject(parent)
    , marker(id + markerSuffix)
    , otherCopyWaiting(marker.IsAnotherInstanceRunning())
    , instanceId(id)
{
}

void OtherInstancesHandler::processInstances()
{
    if (otherCopyWaiting)
    {
        quit = true;
        Zanvel::App::AlertBox box(Zanvel::App::AlertBox::LEVEL_NOTICE, tr("Attention"),
                                  tr("So many another copies is being executed already. App is going to quit."),
                                  QMessageBox::Ok, nullptr, boxFlags);
        box.Exec();
        return;
    }
    if (!Zanvel::App::SingleInstance::IsHeld(instanceId))
        return;

    quit = false;
    Zanvel::App::AlertBox box(Zanvel::App::AlertBox::LEVEL_NOTICE, tr("Attention"),
                              tr("Running another copy. Interrupt it or switch to it"), QMessageBox::NoButton, nullptr,
                              boxFlags);
    // Polls while the box is open. If the other copy ends by itself, the box closes with no button
    // clicked, neither branch below applies and this copy goes on. The timer is declared after the
    // box and destroyed before it, together with the lambda that refers to the box.
    QTimer timer;
    timer.setInterval(closeCheckInterval);
    auto* const check = new Zanvel::Util::LambdaQt4(
        [this, &box] {
            if (!Zanvel::App::SingleInstance::IsHeld(instanceId))
                box.accept();
        },
        &timer);
    connect(&timer, &QTimer::timeout, check, &Zanvel::Util::LambdaQt4::execute);
    timer.start();

    QString const interruptText = tr("Interrupt");
    QString const switchText = tr("Switch");
    QPushButton* const interruptButton = box.addButton(interruptText, QMessageBox::AcceptRole);
    QPushButton* const switchButton = box.addButton(switchText, QMessageBox::RejectRole);
    widen(box, interruptText, switchText);
    box.Exec();

    if (box.clickedButton() == interruptButton)
        interruptInstances();
    else if (box.clickedButton() == switchButton)
        quit = true;
}

void OtherInstancesHandler::interruptInstances() const
{
    qint64 const pid = Zanvel::App::SingleInstance::HolderOf(instanceId);
    // Zero must not reach kill(): it would signal the whole process group of this program.
    if (pid == 0)
    {
        LOG(WARNING) << "No copy of this program holds " << instanceId.toStdString();
        return;
    }
    // SIGKILL cannot be caught, so the other copy gets no chance to save or clean up.
    kill(static_cast<pid_t>(pid), SIGKILL);
}
