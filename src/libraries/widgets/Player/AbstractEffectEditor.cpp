/*
 * Reports changes as a signal naming this editor; one arriving under the lock is dropped, not
 * queued.
 */
#include "Player/AbstractEffectEditor.h"

AbstractEffectEditor::AbstractEffectEditor(Zanvel::Util::ExclusiveClient* sceneClient, QObject* parent)
    : QObject(parent)
    , sceneClient(sceneClient)
{
}

AbstractEffectEditor::~AbstractEffectEditor() = default;

void AbstractEffectEditor::sendChanged()
{
    if (!isLocked())
        emit changed(this);
}
