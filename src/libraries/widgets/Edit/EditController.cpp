/*
 * Decides when an editor loads, applies and resets. Reports from the timeline agent end in
 * editSelection, which hands the selection to the clip access; the signals of the clip access then
 * lead to a flush of the pending apply and a reset before the change, and to a load after it.
 * While these commands are emitted, busy is held, and the clip handlers and scheduleApply return
 * early.
 */
#include "Edit/EditController.h"

#include "Edit/ClipAccess.h"
#include "Edit/TimelineAgent.h"

namespace {

int constexpr applyDelayMs = 100;

// Clears a flag when the scope ends, also when an exception passes.
class ClearOnExit
{
public:
    explicit ClearOnExit(bool& cleared)
        : flag(cleared)
    {
    }

    ~ClearOnExit()
    {
        flag = false;
    }

private:
    bool& flag;
};

} // namespace

EditController::EditController(ClipAccess& access, bool on, QObject* parent)
    : AbstractEditor(parent)
    , clipAccess(access)
    , loadScheduler(this, &EditController::scheduledLoad, 0)
    , applyScheduler(this, &EditController::scheduledApply, applyDelayMs)
    , enabled(on)
{
    connect(&access.agent(), &TimelineAgent::selectionUpdated, this, &EditController::onSelectionUpdated,
            Qt::DirectConnection);
    connect(&access.agent(), &TimelineAgent::dataUpdated, this, &EditController::onDataUpdated,
            Qt::DirectConnection);
    connect(&access, &ClipAccess::clipsAboutToBeChanged, this, &EditController::onClipsAboutToBeChanged,
            Qt::DirectConnection);
    connect(&access, &ClipAccess::clipsChanged, this, &EditController::onClipsChanged, Qt::DirectConnection);
}

EditController::~EditController() = default;

void EditController::editSelection()
{
    // Cleared first, so a data update that arrives during setClips can schedule another load.
    loadPending = false;
    ClipSet const selection = clipAccess.agent().selectedClips();
    clipAccess.setClips(selection);
}

void EditController::setEnabled(bool on)
{
    if (isBusy())
        return;
    Busy const guard(busy);
    if (on == enabled)
        return;
    enabled = on;
    emit enableChanged(on);
    if (clipAccess.currentClips().empty())
        return;
    if (on)
    {
        emit load();
        return;
    }
    // The write has to go out before the reset, which would replace the control values it reads.
    // scheduledApply could not do it later, as enabled is already false.
    carryOutPendingApply();
    emit reset();
}

void EditController::enable()
{
    setEnabled(true);
}

void EditController::disable()
{
    setEnabled(false);
}

void EditController::scheduleApply()
{
    if (isBusy())
        return;
    applyPending = true;
    applyScheduler.schedule();
}

void EditController::discardApply()
{
    // The scheduler keeps running; scheduledApply then finds the flag unset and emits nothing.
    applyPending = false;
}

void EditController::onClipsAboutToBeChanged(ClipSet from, ClipSet to, bool fromFiltered)
{
    if (isBusy() || !enabled)
        return;
    Busy const guard(busy);
    if (from == to)
    {
        if (fromFiltered)
            emit reset();
        return;
    }
    if (from.empty() && !fromFiltered)
        return;
    carryOutPendingApply();
    emit reset();
}

void EditController::onClipsChanged(ClipSet clips)
{
    if (clips.empty() || isBusy() || !enabled)
        return;
    Busy const guard(busy);
    emit load();
}

void EditController::onSelectionUpdated()
{
    editSelection();
}

void EditController::onDataUpdated()
{
    if (loadPending)
        return;
    loadPending = true;
    loadScheduler.schedule();
}

void EditController::scheduledLoad()
{
    editSelection();
}

void EditController::scheduledApply()
{
    // Clearing at scope end keeps the flag readable for the test below and covers the early return
    // as well as the emit.
    ClearOnExit const clear(applyPending);
    if (clipAccess.currentClips().empty() || !applyPending || !enabled || isBusy())
        return;
    Busy const guard(busy);
    emit apply();
}

void EditController::carryOutPendingApply()
{
    // Called with busy held, so the apply is emitted here directly instead of through
    // scheduledApply, which would return at isBusy().
    if (applyPending && !clipAccess.currentClips().empty())
        emit apply();
    applyPending = false;
}
