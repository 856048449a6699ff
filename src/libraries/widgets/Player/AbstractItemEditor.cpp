#include "Player/AbstractItemEditor.h"

#include <QWidget>

AbstractItemEditor::AbstractItemEditor(QObject* parent)
    : QObject(parent)
{
}

AbstractItemEditor::~AbstractItemEditor() = default;

void AbstractItemEditor::edit(Overlay::Item const* element)
{
    reset();
    if (element != nullptr)
        load(*element);
    item = element != nullptr ? *element : Overlay::Item();
    for (QWidget* page : {textSettingsPage(), colorSettingsPage()})
    {
        if (page != nullptr)
            page->setEnabled(element != nullptr);
    }
}

void AbstractItemEditor::refresh(Overlay::Item const& element)
{
    load(element);
    item = element;
}

void AbstractItemEditor::sendChanged()
{
    if (!isLocked())
        emit changed(this);
}
