#pragma once

#include <QByteArray>
#include <QString>

#include <sys/resource.h>

class QWidget;

namespace Workaround {

namespace System {

// Raises the process's limit of open files to its maximum (10240 when the maximum is
// unlimited or unknown), logging the limits before and after. A failure is logged and start-up
// goes on. Call first thing, before any Qt object exists.
void apply();

// The soft limit apply() sets for a hard limit.
rlim_t raisedLimit(rlim_t hardLimit);

} // namespace System

namespace Bus {

// Without the session bus's address in the environment and without the bus in the runtime
// folder, the bus library runs dbus-launch to find one, and forks the whole program for it:
// the fork holds up the thread that builds the window for milliseconds. Where that launcher is
// not installed, the search can only fail; the environment then names the runtime folder's bus,
// which fails at once, for this program and for those it starts. Call first thing, before any
// other thread runs.
void apply();

// The address apply() gives the environment, for the runtime folder and the launcher's path:
// none when the environment has an address, the runtime folder is unknown or holds the bus, or
// the launcher is there.
QByteArray unreachableSessionBus(bool addressGiven, QString const& runtimeFolder, QString const& launcher);

} // namespace Bus

namespace DPI {

// Lets the windows follow the display's scale. Call before the application object exists.
void apply();

} // namespace DPI

namespace Ui {

// Evens out the platform differences of a freshly built window or dialog and its children:
// no focus frames, a close button and no help button on dialogs, one styled item delegate for
// the combo boxes without one, the seconds section current in time editors and no context menu
// on spin boxes. It acts on the children that exist now; call it after the form is set up.
void apply(QWidget* widget);

} // namespace Ui
} // namespace Workaround
