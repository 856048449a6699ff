#pragma once

class QWidget;

namespace Workaround {
namespace Ui {

// Evens out the platform differences of a freshly built window or dialog and its children:
// no focus frames, a close button and no help button on dialogs, one styled item delegate for
// the combo boxes without one, the seconds section current in time editors and no context menu
// on spin boxes. It acts on the children that exist now; call it after the form is set up.
void apply(QWidget* widget);

} // namespace Ui
} // namespace Workaround
