/*
 * Joins a tool panel's agent, clip access and edit controller. The controller's commands end in
 * the subclass's virtual load, apply and reset, while scheduleApply carries the subclass's
 * requests to the controller. Showing and hiding the panel switch the controller, and clip changes
 * decide whether the panel is enabled.
 */
#include "Edit/AbstractTimelineTool.h"

#include "Timeline/Object.h"

// The access takes the agent and the controller takes the access by reference, so the members must
// stay declared in that order.
AbstractTimelineTool::AbstractTimelineTool(QWidget* parent)
    : ToolPanel(parent)
    , timelineAgent("AbstractTimelineTool")
    , clipAccess(timelineAgent, [this](ClipSet const& clips) { return canAccept(clips); })
    , editController(clipAccess, false, nullptr)
{
    connect(&editController, &EditController::load, this, [this] { load(); });
    connect(&editController, &EditController::apply, this, [this] { apply(); });
    connect(&editController, &EditController::reset, this, [this] { reset(); });
    connect(&editController, &EditController::enableChanged, this, &AbstractTimelineTool::enableChanged);
    connect(&clipAccess, &ClipAccess::clipsChanged, this, &ToolPanel::stateChanged);
    // The direct connection sets the enabled state before the access's emit returns.
    connect(&clipAccess, &ClipAccess::clipsChanged, this,
            [this](ClipSet const& clips) { setEnabled(!clips.empty()); }, Qt::DirectConnection);
}

AbstractTimelineTool::~AbstractTimelineTool() = default;

void AbstractTimelineTool::scheduleApply()
{
    editController.scheduleApply();
}

void AbstractTimelineTool::showEvent(QShowEvent* event)
{
    ToolPanel::showEvent(event);
    editController.enable();
}

void AbstractTimelineTool::hideEvent(QHideEvent* event)
{
    editController.disable();
    ToolPanel::hideEvent(event);
}

Timeline::Clip const* AbstractTimelineTool::currentClip() const
{
    return clipAccess.firstClip();
}

Timeline::Object const* AbstractTimelineTool::document() const
{
    return timelineAgent.timeline();
}

bool AbstractTimelineTool::isOneClipOfDocument(ClipSet const& clips) const
{
    // The size test comes before the dereference, which an empty set would not allow.
    return document() != nullptr && clips.size() == 1 && timelineAgent.holds(*clips.begin());
}
