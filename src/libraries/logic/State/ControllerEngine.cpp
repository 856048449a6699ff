/*
 * Starts a document's state as saved and autosaved with an empty history, so no autosave is due
 * until isAutoSaved turns false.
 */
#include "State/ControllerEngine.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace State {

Controller::Engine::Engine(Timeline::Object const* document, long long now)
    : target(document)
    , undoStack(new QUndoStack)
    , lastAutoSave(now)
{
    masterState.target = document;
    masterState.isSaved = true;
    masterState.isAutoSaved = true;
}

Controller::Engine::~Engine()
{
    delete scheduledCommand;
    delete undoStack;
}

} // namespace State
