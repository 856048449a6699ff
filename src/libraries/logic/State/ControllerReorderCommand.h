#pragma once

#include "State/Controller.h"

#include <QUndoCommand>

namespace State {

// The undo step of a change of clip placement: the timings of the clips the change added,
// removed or moved, and the links it made, dropped or altered, each side by clip id. Undo and
// redo put those clips and links back to one side and leave the rest of the document alone.
// Every id it holds is a reference on the clip's record.
class Controller::ReorderCommand : public QUndoCommand
{
public:
    ReorderCommand(Controller& controller, Timeline::Object const* document, Timings timingsBefore,
                   Timings timingsAfter, Links linksBefore, Links linksAfter);
    ~ReorderCommand() override;

    ReorderCommand(ReorderCommand const&) = delete;
    ReorderCommand& operator=(ReorderCommand const&) = delete;

    void undo() override;
    void redo() override;

private:
    // Calls `visit` for every clip id the step holds, once per occurrence.
    template <class Visit>
    void forEachReference(Visit visit) const;

    Controller& controller;
    Timeline::Object const* document;
    Timings timingsBefore;
    Timings timingsAfter;
    Links linksBefore;
    Links linksAfter;
};

} // namespace State
