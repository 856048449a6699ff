#pragma once

#include "Edit/AbstractEditor.h"
#include "Edit/ClipSet.h"

#include "Util/Scheduler.h"
#include "Zanvel/RecursiveBoolLock.h"

#include <mutex>

class ClipAccess;

// Turns the reports of an editor's clip access into the editor's commands: it reloads the
// editor when its clips change (once per burst of model changes, at the next turn of the event
// loop), merges the editor's writes into one apply 100 ms after the first request of a burst,
// carries a pending write out before the editor is reset, and can be switched off (a tool is
// while it is hidden). Its own commands are guarded: what they cause in the model or in the
// editor's controls does not come back as a request. GUI thread only.
class EditController : public AbstractEditor
{
    Q_OBJECT

public:
    EditController(ClipAccess& access, bool enabled, QObject* parent);
    ~EditController() override;

    ClipAccess& access() { return clipAccess; }
    ClipAccess const& access() const { return clipAccess; }
    bool isEnabled() const { return enabled; }
    bool loadScheduled() const { return loadPending; }

    // Hands the agent's current selection to the clip access, whatever the state.
    void editSelection();

signals:
    void enableChanged(bool enabled);

public slots:
    void setEnabled(bool enabled);
    void enable();
    void disable();
    void scheduleApply();
    void discardApply();

private slots:
    void onClipsAboutToBeChanged(ClipSet from, ClipSet to, bool fromFiltered);
    void onClipsChanged(ClipSet clips);
    void onSelectionUpdated();
    void onDataUpdated();

private:
    using Busy = std::lock_guard<Zanvel::RecursiveBoolLock>;

    bool isBusy() const { return busy.isLocked(); }
    void scheduledLoad();
    void scheduledApply();
    // Emits the apply that is pending for the current clips, if any.
    void carryOutPendingApply();

    ClipAccess& clipAccess;
    Zanvel::RecursiveBoolLock busy;
    Zanvel::Util::Scheduler<EditController> loadScheduler;
    Zanvel::Util::Scheduler<EditController> applyScheduler;
    bool enabled;
    bool loadPending = false;
    bool applyPending = false;
};
