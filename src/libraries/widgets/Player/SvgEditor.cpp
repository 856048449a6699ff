#include "Player/SvgEditor.h"

#include "ui_SvgColorPanel.h"

#include "ResizeDecorator.h"
#include "RotateDecorator.h"
#include "SceneHelper.h"
#include "Title/TitleOverlayProvider.h"
#include "TitleSvgItem.h"

#include <QGraphicsScene>

#include <mutex>

SvgEditor::SvgEditor(QObject* parent)
    : AbstractItemEditor(parent)
    , form(new Ui::SvgColorPanel)
    , colorPage(new QWidget)
{
    form->setupUi(colorPage);
    connect(form->colorPicker, &Zanvel::Gui::AdvancedColorPicker::changedColor, this,
            &SvgEditor::onColorChosen);
}

// The page goes with the editor, out of whatever shows it.
SvgEditor::~SvgEditor()
{
    edit(nullptr);
    delete colorPage.data();
}

QGraphicsItem* SvgEditor::editorItem()
{
    return editItem.data();
}

AbstractDecorator* SvgEditor::decorator()
{
    return rotateDecorator.data();
}

TitleSvgItem* SvgEditor::svgItem() const
{
    return editItem.data();
}

void SvgEditor::retranslate()
{
    if (colorPage != nullptr)
        form->retranslateUi(colorPage);
}

QWidget* SvgEditor::textSettingsPage() const
{
    return nullptr;
}

QWidget* SvgEditor::colorSettingsPage() const
{
    return colorPage.data();
}

void SvgEditor::load(Overlay::Item const& element)
{
    std::lock_guard<SvgEditor> const lock(*this);
    bool const wasSelected = rotateDecorator != nullptr && rotateDecorator->isSelected();
    reset();
    QGraphicsScene* const scene = sceneHelper != nullptr ? sceneHelper->scene() : nullptr;
    if (scene == nullptr)
        return;
    editItem = TitleOverlayProvider::instance().createEditItemSvg(element, scene->sceneRect().size(), 0);
    editItem->setPaintOnImage(true);
    editItem->setDuration(editItem->documentDuration());
    editItem->setCurrentTime(editItem->documentFullViewTime());
    QObject* const styling = sceneHelper->stylingObject();
    editItem->setStylingObject(styling);
    auto* const resize = new ResizeDecorator(editItem, nullptr, true);
    resize->setAvailableHandles(
        {Qt::TopLeftSection, Qt::TopRightSection, Qt::BottomRightSection, Qt::BottomLeftSection});
    resize->setStylingObject(styling);
    rotateDecorator = new RotateDecorator(resize, nullptr);
    rotateDecorator->setStylingObject(styling);
    connect(resize, &ResizeDecorator::itemResized, this, &AbstractItemEditor::sendChanged);
    connect(rotateDecorator, &RotateDecorator::itemMoved, this, &AbstractItemEditor::sendChanged);
    connect(rotateDecorator, &RotateDecorator::itemRotated, this, &AbstractItemEditor::sendChanged);
    form->colorPicker->setColor(QColor::fromRgba(element.outline.color));
    sceneHelper->addItem(rotateDecorator);
    rotateDecorator->setSelected(wasSelected);
    updatePanel();
}

Overlay::Item SvgEditor::store()
{
    Overlay::Item stored = item;
    TitleOverlayProvider::instance().storeItem(editItem.data(), stored);
    return stored;
}

void SvgEditor::reset()
{
    if (rotateDecorator == nullptr)
        return;
    if (sceneHelper != nullptr)
        sceneHelper->deleteItemLater(rotateDecorator);
    editItem = nullptr;
    rotateDecorator = nullptr;
}

void SvgEditor::updatePanel()
{
    if (editItem == nullptr)
        return;
    std::lock_guard<SvgEditor> const lock(*this);
    form->colorPicker->setColor(editItem->lineParams().color());
}

// The picture is recoloured at once; only the report waits while the editor holds its lock.
void SvgEditor::onColorChosen(QColor const& color)
{
    if (editItem == nullptr)
        return;
    QPen pen = editItem->lineParams();
    pen.setColor(color);
    editItem->setLineParams(pen);
    editItem->update(QRectF());
    sendChanged();
}
