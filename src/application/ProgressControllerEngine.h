#pragma once

#include "ProgressController.h"

#include "Progress/View.h"
#include "Types/String.h"

#include <QPointer>
#include <QTimer>

class QProgressDialog;
class QPushButton;

namespace Progress {

// One progress record and its dialog. The engine owns the record and keeps the record's texts
// in holders of its own: a sender may point them at texts that live only during its call. A
// sender can neither set nor clear the cancel: only the user sets it, with the dialog's Cancel,
// which also disables the button. The dialog is made on the heap: it goes with the engine, or
// with its parent window when that goes first.
//
// The dialog shows only once the work has lasted a moment. A modal window shown and hidden
// again before the window system has mapped it takes the activation its parent window is given
// meanwhile and never hands it back, while the keyboard focus stays on the parent: after
// a quick add of files, the window's shortcuts and menu keys were dead until a click.
class Controller::Engine : protected Progress::View
{
public:
    Engine(Controller& controller, Progress::Object* record);
    ~Engine() override;

    Engine(Engine const&) = delete;
    Engine& operator=(Engine const&) = delete;

protected:
    using Progress::View::canceled;
    void changeRequested(Progress::Object* record, Progress::Object* requested) override;
    void removeRequested(Progress::Object* record) override;
    void canceled(Progress::Object const* record) override;

private:
    // Copies the record's texts into the holders and points the record at them.
    void fixHolders(Progress::Object& record);
    void showTexts();
    void giveBackActivation(bool dialogWasActive) const;
    void cancelByUser();
    // Leaves the controller and deletes this engine; the last thing a caller does.
    void end();

    Controller& controller;
    QPointer<QProgressDialog> const progressDialog;
    QTimer showTimer;
    // The dialog's: both go with the window when it goes first.
    QPointer<QPushButton> const cancelButton;
    Progress::Object* const object;
    Types::String labelHolder;
    Types::String titleHolder;
    Types::String cancelTextHolder;
    bool cancelled = false;
    // A change in progress pumps events; a remove that arrives meanwhile ends the engine after it.
    bool changing = false;
    bool removeAfterChange = false;
};

} // namespace Progress
