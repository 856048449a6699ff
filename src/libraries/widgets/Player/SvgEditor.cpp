/*
 * Shows an SVG element of a title as an item with handles and recolours its lines from the colour
 * page. load() replaces the item and its decorator with new ones, and reset() drops both together.
 * A chosen colour goes into the item's pen, and store() writes the item back into a copy of the
 * element.
 */
#include "Player/SvgEditor.h"

#include "ui_SvgColorPanel.h"

#include "RotateDecorator.h"
#include "SceneHelper.h"
#include "Title/TitleOverlayProvider.h"
#include "TitleSvgItem.h"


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
    // Runs while the form and the page still exist.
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
    // Read before reset() clears the decorator, so that a reload keeps the selection.
    bool const wasSelected = rotateDecorator != nullptr && rotateDecorator->isSelected();
    reset();
    QSizeF const size = sceneSize();
    if (size.isEmpty())
        return;
    editItem = TitleOverlayProvider::instance().createEditItemSvg(element, size, 0);
    editItem->setPaintOnImage(true);
    editItem->setDuration(editItem->documentDuration());
    editItem->setCurrentTime(editItem->documentFullViewTime());
    editItem->setStylingObject(sceneHelper->stylingObject());
    rotateDecorator = decorate(editItem, true,
                               {Qt::TopLeftSection, Qt::TopRightSection, Qt::BottomRightSection, Qt::BottomLeftSection});
    // fromRgba() keeps the alpha value, which the QColor constructor taking a QRgb ignores.
    form->colorPicker->setColor(QColor::fromRgba(element.outline.color));
    addToScene(rotateDecorator, wasSelected);
    updatePanel();
}

Overlay::Item SvgEditor::store()
{
    // Starting from a copy keeps the values that storeItem() does not write.
    Overlay::Item stored = item;
    TitleOverlayProvider::instance().storeItem(editItem.data(), stored);
    return stored;
}

void SvgEditor::reset()
{
    if (rotateDecorator == nullptr)
        return;
    removeFromScene(rotateDecorator);
    editItem = nullptr;
    rotateDecorator = nullptr;
}

void SvgEditor::updatePanel()
{
    if (editItem == nullptr)
        return;
    // Should setting the colour make the picker signal a change, the lock holds back the report.
    std::lock_guard<SvgEditor> const lock(*this);
    form->colorPicker->setColor(editItem->lineParams().color());
}

// The picture is recoloured at once; only the report waits while the editor holds its lock.
void SvgEditor::onColorChosen(QColor const& color)
{
    if (editItem == nullptr)
        return;
    // The pen is copied and only its colour changed, so width and style stay.
    QPen pen = editItem->lineParams();
    pen.setColor(color);
    editItem->setLineParams(pen);
    // An empty rectangle makes Qt repaint the whole item.
    editItem->update(QRectF());
    sendChanged();
}
