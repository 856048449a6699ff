/*
 * Supplies a new Cutaway effect on each store(), with no settings.
 */
#include "Player/CutawayEditor.h"

#include "Effect/Cutaway.h"

CutawayEditor::CutawayEditor(QObject* parent)
    : AbstractEffectEditor(nullptr, parent)
{
}

Effect::Object* CutawayEditor::store()
{
    return new Effect::Cutaway;
}
