/*
 * Runs the steps shared by title element editors and leaves building the scene item to the
 * subclass. edit() clears the scene before it loads, while refresh() loads over what is there.
 * Decorators made by decorate() report user handling through sendChanged().
 */
#include "Player/AbstractItemEditor.h"

#include "ResizeDecorator.h"
#include "RotateDecorator.h"
#include "SceneHelper.h"

#include <QGraphicsScene>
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
    // Replaced only after load() returns, so a load() override still finds the previous element in
    // `item`.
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

QSizeF AbstractItemEditor::sceneSize() const
{
    QGraphicsScene const* const scene = sceneHelper != nullptr ? sceneHelper->scene() : nullptr;
    // QSizeF() has a width and height of -1, so callers should test isEmpty() rather than compare
    // with zero.
    return scene != nullptr ? scene->sceneRect().size() : QSizeF();
}

RotateDecorator* AbstractItemEditor::decorate(QGraphicsObject* item, bool keepAspect,
                                              QSet<Qt::WindowFrameSection> const& sections)
{
    // The item sits inside the resize decorator and that inside the rotate decorator. The
    // outermost one is returned, and it is what addToScene() and removeFromScene() expect.
    // sceneHelper must be set by now.
    auto* const resize = new ResizeDecorator(item, nullptr, keepAspect);
    resize->setAvailableHandles(sections);
    auto* const rotate = new RotateDecorator(resize, nullptr);
    QObject* const styling = sceneHelper->stylingObject();
    resize->setStylingObject(styling);
    rotate->setStylingObject(styling);
    connect(resize, &ResizeDecorator::itemResized, this, &AbstractItemEditor::sendChanged);
    connect(rotate, &RotateDecorator::itemMoved, this, &AbstractItemEditor::sendChanged);
    connect(rotate, &RotateDecorator::itemRotated, this, &AbstractItemEditor::sendChanged);
    return rotate;
}

void AbstractItemEditor::addToScene(RotateDecorator* decorator, bool selected)
{
    sceneHelper->addItem(decorator);
    decorator->setSelected(selected);
}

void AbstractItemEditor::removeFromScene(RotateDecorator* decorator)
{
    if (decorator != nullptr && sceneHelper != nullptr)
        sceneHelper->deleteItemLater(decorator);
}
