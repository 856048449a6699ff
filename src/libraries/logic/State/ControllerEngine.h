#pragma once

#include "State/ControllerClipboard.h"

#include <QObject>
#include <QSet>

class QUndoCommand;
class QUndoStack;

namespace State {

// What the controller keeps for one document: its history with the step still being
// gathered, its clipboard, its paths, the time of its last autosave, its master state and the
// state records published for it, and its transaction. Deleted through the event loop once its
// document is gone. GUI thread only.
class Controller::Engine : public QObject
{
public:
    Engine(Timeline::Object const* document, long long now);
    // Deletes the history and the pending step with every step they hold.
    ~Engine() override;

    Engine(Engine const&) = delete;
    Engine& operator=(Engine const&) = delete;

    Timeline::Object const* target;
    QUndoStack* undoStack;
    // The parent of the steps of the current event-loop turn or transaction; null when
    // nothing is pending.
    QUndoCommand* scheduledCommand = nullptr;
    Clipboard clipboard;
    // Empty while the document has no project file.
    Types::String savePath;
    // Empty while the document has no autosave copy in use.
    Types::String autoSavePath;
    // Of the steady clock; the document's appearance counts as its first autosave.
    long long lastAutoSave;
    // Never published itself: the published records are kept equal to it.
    StateRecord masterState;
    QSet<StateRecord const*> slaveStates;
    bool inTransaction = false;
    bool dirtyInTransaction = false;
};

} // namespace State
