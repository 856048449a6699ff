/*
 * Relays load, apply and reset from a source editor to the followers of this one. Each command
 * passes through a virtual slot, so an override decides when it goes on.
 */
#include "Edit/ChainedEditor.h"

ChainedEditor::ChainedEditor(AbstractEditor& source, ClipAccess& access)
    : sourceEditor(source)
    , clipAccess(access)
{
    connect(&source, &AbstractEditor::load, this, &ChainedEditor::onLoad);
    connect(&source, &AbstractEditor::apply, this, &ChainedEditor::onApply);
    connect(&source, &AbstractEditor::reset, this, &ChainedEditor::onReset);
}

ChainedEditor::~ChainedEditor() = default;

void ChainedEditor::onLoad()
{
    emit load();
}

void ChainedEditor::onApply()
{
    emit apply();
}

void ChainedEditor::onReset()
{
    emit reset();
}
