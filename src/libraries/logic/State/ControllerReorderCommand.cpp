/*
 * Implements the undo step for clip placement by holding both sides of a change and passing them
 * to Controller::reorder, swapped for undo. The constructor retains clip records and the
 * destructor releases them through the same walk, so the counts balance only while the four maps
 * stay unchanged.
 */
#include "State/ControllerReorderCommand.h"

#include <utility>

namespace State {

Controller::ReorderCommand::ReorderCommand(Controller& owner, Timeline::Object const* changed, Timings before,
                                           Timings after, Links beforeLinks, Links afterLinks)
    : QUndoCommand(owner.scheduledCommand(changed))
    , controller(owner)
    , document(changed)
    , timingsBefore(std::move(before))
    , timingsAfter(std::move(after))
    , linksBefore(std::move(beforeLinks))
    , linksAfter(std::move(afterLinks))
{
    forEachReference([this](long long id) { controller.retainClip(id); });
}

Controller::ReorderCommand::~ReorderCommand()
{
    forEachReference([this](long long id) { controller.releaseClip(id); });
}

void Controller::ReorderCommand::undo()
{
    controller.reorder(document, timingsAfter, timingsBefore, linksAfter, linksBefore);
}

void Controller::ReorderCommand::redo()
{
    controller.reorder(document, timingsBefore, timingsAfter, linksBefore, linksAfter);
}

template <class Visit>
void Controller::ReorderCommand::forEachReference(Visit visit) const
{
    // A clip that only moved stands in both timing maps, so it is retained twice and later
    // released twice.
    for (Timings const* timings : {&timingsBefore, &timingsAfter})
    {
        for (auto entry = timings->cbegin(); entry != timings->cend(); ++entry)
            visit(entry.key());
    }
    for (Links const* links : {&linksBefore, &linksAfter})
    {
        for (auto entry = links->cbegin(); entry != links->cend(); ++entry)
        {
            visit(entry.key());
            // The master counts too, since restoring the link needs its record.
            visit(entry.value().first);
        }
    }
}

} // namespace State
