/*
 * Keeps an engine for each followed document and derives from it the undo steps, the save state
 * and the records that views hold. Edits gather in an engine's scheduled command until
 * commitScheduledCommands() pushes it on the undo stack: when the scheduler calls, before undo(),
 * redo() and nodo(), and at the end of a transaction. The engine's master state is the one source
 * of what is published: updateState() refreshes it, then syncSlaveStates() copies it to the
 * records that differ. Methods that do not test the engine for null need a document that engine()
 * knows.
 */
#include "State/Controller.h"

#include "State/AutoSaveNames.h"
#include "State/ControllerEngine.h"
#include "State/ControllerLoadEngine.h"
#include "State/ControllerMessageHelper.h"

#include "Settings/Settings.h"
#include "serialize/ObjectStorage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>
#include <QtGlobal>

namespace State {

namespace {

// The timer calls periodic() ten times a second, so a copy that falls due waits about a tenth of a
// second at most while the event loop is free.
int const autoSaveTickMs = 100;
// A longer history than this is taken as a damaged setting.
int const longestHistory = 1000;

} // namespace

Controller::Controller(Clock steadyNow)
    : Message::Details::Agent("State::Controller")
    , clock(std::move(steadyNow))
    , messageHelper(std::make_unique<MessageHelper>(*this))
    , scheduler(this, &Controller::commitScheduledCommands)
    , tidyScheduler(this, &Controller::tidyUp)
{
    Timeline::ObjectView::observer.adder.subscribe(static_cast<Timeline::Object const*>(nullptr));
    StateRecordView::owner.adder.subscribe(static_cast<StateRecord const*>(nullptr));
    auto* const timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &Controller::periodic);
    timer->start(autoSaveTickMs);
}

// Pending loads go first and apply nothing, then every engine with its history, while the
// records their steps refer to still exist.
Controller::~Controller()
{
    // The loop walks a copy, so the member list may change while its engines are discarded and
    // deleted.
    QList<QPointer<LoadEngine>> const pending = loadEngines;
    for (QPointer<LoadEngine> const& loadEngine : pending)
    {
        if (loadEngine)
            loadEngine->discardAtShutdown();
        // The guarded pointer is read again after the discard: if the engine is gone by then, this
        // deletes null, which does nothing.
        delete loadEngine.data();
    }
    QList<Engine*> const followed = engines.values();
    // Emptied before the deletions, so that engine() answers null to a call that arrives meanwhile
    // instead of giving out a half-destroyed engine.
    engines.clear();
    for (Engine* documentEngine : followed)
        delete documentEngine;
    QList<QPointer<Engine>> const retired = retiredEngines;
    retiredEngines.clear();
    for (QPointer<Engine> const& documentEngine : retired)
        delete documentEngine.data();
    Timeline::ObjectView::observer.adder.unsubscribe(static_cast<Timeline::Object const*>(nullptr));
    StateRecordView::owner.adder.unsubscribe(static_cast<StateRecord const*>(nullptr));
}

Controller::Clock Controller::steadyClock()
{
    // A std::function must be copyable, so the timer is shared: all copies of the clock count from
    // the same start.
    auto const timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

Types::String Controller::savePath2autoSavePath(QString const& savePath)
{
    return Types::String(autoSavePathOf(savePath, Settings::projectPath()));
}

Types::String Controller::autoSavePath2savePath(QString const& autoSavePath)
{
    return Types::String(savePathOf(autoSavePath));
}

QUndoStack* Controller::undoStack(Timeline::Object const* document) const
{
    Engine* const documentEngine = engine(document);
    return documentEngine != nullptr ? documentEngine->undoStack : nullptr;
}

Controller::Engine* Controller::engine(Timeline::Object const* document) const
{
    return engines.value(document, nullptr);
}

QUndoCommand* Controller::scheduledCommand(Timeline::Object const* document)
{
    Engine* const documentEngine = engine(document);
    // Edits made before the next commit become children of this one command, so three clip changes
    // in one turn are undone as one step. The commit is scheduled only when the command is
    // created.
    if (documentEngine->scheduledCommand == nullptr)
    {
        documentEngine->scheduledCommand = new QUndoCommand;
        scheduler.schedule();
    }
    return documentEngine->scheduledCommand;
}

// Publishing the refreshed state may reach views that change the set of documents, so the
// loops here and below walk copies.
void Controller::commitScheduledCommands()
{
    for (Engine* documentEngine : engines.values())
    {
        if (documentEngine->inTransaction || documentEngine->scheduledCommand == nullptr)
            continue;
        // Pushing a command makes Qt call its redo() at once. The edits are already in the
        // document, and with this flag set Controller::clip() returns without applying them again.
        committing = true;
        documentEngine->undoStack->push(documentEngine->scheduledCommand);
        documentEngine->scheduledCommand = nullptr;
        committing = false;
        updateState(documentEngine->target);
    }
}

void Controller::markAsDirty(Timeline::Object const* document)
{
    Engine* const documentEngine = engine(document);
    if (documentEngine == nullptr)
        return;
    // Inside a transaction the change is only noted: transactionCommit() publishes it, and a
    // rollback leaves the save state as it was.
    if (documentEngine->inTransaction)
        documentEngine->dirtyInTransaction = true;
    else
        changeSaveState(document, documentEngine->savePath, false, false);
}

// A copy is removed only when the new path gives it another name: a copy restored for the
// project it belongs to keeps its name and stays.
void Controller::changeSaveState(Timeline::Object const* document, QString const& path, bool saved, bool autoSaved)
{
    Engine& documentEngine = *engine(document);
    // Saving a new document that has a copy as /p/trip.pelproj changes the copy's path from
    // .autosave in the projects folder to /p/.trip.pelproj.autosave, and the old copy is removed.
    // A document without a copy gets no copy path here.
    if (path != documentEngine.savePath)
    {
        documentEngine.savePath = Types::String(path);
        if (!documentEngine.autoSavePath.isEmpty())
        {
            Types::String const renamed = savePath2autoSavePath(path);
            if (renamed != documentEngine.autoSavePath)
                removeCopy(documentEngine.autoSavePath);
            documentEngine.autoSavePath = renamed;
        }
    }
    documentEngine.masterState.isAutoSaved = autoSaved;
    documentEngine.masterState.isSaved = saved;
    updateState(document);
}

void Controller::updateState(Timeline::Object const* document)
{
    Engine& documentEngine = *engine(document);
    StateRecord& master = documentEngine.masterState;
    master.canUndo = documentEngine.undoStack->canUndo();
    master.canRedo = documentEngine.undoStack->canRedo();
    master.canPaste = !documentEngine.clipboard.archives.isEmpty();
    // The published paths point at the engine's own strings, so they hold only as long as the
    // engine lives; null stands for an empty path.
    master.savePath = documentEngine.savePath.isEmpty() ? nullptr : &documentEngine.savePath;
    master.autoSavePath = documentEngine.autoSavePath.isEmpty() ? nullptr : &documentEngine.autoSavePath;
    syncSlaveStates(documentEngine);
}

void Controller::syncSlaveStates(Engine& documentEngine)
{
    // A copy is walked because publishing a record may lead views to add or remove records of this
    // document.
    QSet<StateRecord const*> const records = documentEngine.slaveStates;
    for (StateRecord const* record : records)
    {
        if (record->sameState(documentEngine.masterState))
            continue;
        StateRecordView::SetterChain chain(*this, record);
        *chain = documentEngine.masterState;
    }
}

void Controller::undo(Timeline::Object const* document)
{
    // Edits still waiting become the newest step first, so that undo takes back the latest edit
    // and not the one before it.
    commitScheduledCommands();
    engine(document)->undoStack->undo();
    updateState(document);
}

void Controller::redo(Timeline::Object const* document)
{
    commitScheduledCommands();
    engine(document)->undoStack->redo();
    updateState(document);
}

void Controller::nodo(Timeline::Object const* document)
{
    // Waiting edits are pushed so that the clear removes them too; otherwise they would reappear
    // later as the first step of the new history.
    commitScheduledCommands();
    engine(document)->undoStack->clear();
    updateState(document);
}

void Controller::flushUndoStack(Engine& documentEngine)
{
    // Qt accepts a new undo limit only while the stack is empty, so the clear comes before
    // limitHistory(). The waiting command is deleted without being undone: its edits stay in the
    // document, and a commit already scheduled finds nothing to push.
    documentEngine.undoStack->clear();
    delete documentEngine.scheduledCommand;
    documentEngine.scheduledCommand = nullptr;
    limitHistory(documentEngine);
}

// Read whenever the history starts afresh, so that a changed setting counts from the next
// project on. Out of range, it takes the nearest length allowed.
void Controller::limitHistory(Engine& documentEngine)
{
    // A setting of 0 gives one step, where Qt would take 0 as no limit at all; 5000 gives 1000.
    documentEngine.undoStack->setUndoLimit(qBound(1, Settings::history(), longestHistory));
}

void Controller::transactionStart(Timeline::Object const* document)
{
    Engine& documentEngine = *engine(document);
    documentEngine.inTransaction = true;
    documentEngine.dirtyInTransaction = false;
}

void Controller::transactionCommit(Timeline::Object const* document)
{
    Engine& documentEngine = *engine(document);
    // Must be cleared first: while it is set, markAsDirty() only takes notes and
    // commitScheduledCommands() skips this engine.
    documentEngine.inTransaction = false;
    if (documentEngine.dirtyInTransaction)
        changeSaveState(document, documentEngine.savePath, false, false);
    // The commit scheduled with the command may already have run and passed over it during the
    // transaction, so the command is pushed here, as one step however many turns it took.
    commitScheduledCommands();
}

void Controller::transactionRollback(Timeline::Object const* document)
{
    Engine& documentEngine = *engine(document);
    if (QUndoCommand* const gathered = documentEngine.scheduledCommand)
    {
        // The command was never pushed, so it is undone by hand; its children are undone last to
        // first.
        gathered->undo();
        delete gathered;
        documentEngine.scheduledCommand = nullptr;
    }
    // Cleared only after the undo, so that changes the undo causes do not mark the document as
    // unsaved.
    documentEngine.inTransaction = false;
}

// A record for a document the controller does not follow is taken as it comes.
void Controller::addRequested(StateRecord* record)
{
    if (Engine* const documentEngine = engine(record->target))
    {
        *record = documentEngine->masterState;
        // From here on syncSlaveStates() keeps the record equal to the master state, until
        // removeRequested() takes it out.
        documentEngine->slaveStates.insert(record);
    }
    StateRecordView::addRequested(record);
}

// The record of a removed document names no document any more and is simply dropped.
void Controller::removeRequested(StateRecord* record)
{
    if (Engine* const documentEngine = engine(record->target))
        documentEngine->slaveStates.remove(record);
    StateRecordView::removeRequested(record);
}

// State records change only with their document's master state.
void Controller::changeRequested(StateRecord*, StateRecord*)
{
}

} // namespace State
