/*
 * Supplies construction and destruction for a QObject that carries three command signals.
 */
#include "Edit/AbstractEditor.h"

AbstractEditor::AbstractEditor(QObject* parent)
    : QObject(parent)
{
}

AbstractEditor::~AbstractEditor() = default;
