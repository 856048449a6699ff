#pragma once

#include "Player/AbstractItemEditor.h"

#include <QPointer>

#include <memory>

class RotateDecorator;
class TitleSvgItem;

namespace Ui {
class SvgColorPanel;
} // namespace Ui

// Edits a decoration element of a title, an animated SVG picture, on the player picture: it is
// shown as it looks once its animation has built up, in corner handles that keep its
// proportions and a rotate handle. Its colour page recolours the picture's adjustable lines and
// fills. The page is freed with the editor.
class SvgEditor : public AbstractItemEditor
{
    Q_OBJECT

public:
    explicit SvgEditor(QObject* parent);
    ~SvgEditor() override;

    QGraphicsItem* editorItem() override;
    AbstractDecorator* decorator() override;
    void retranslate() override;
    void load(Overlay::Item const& element) override;
    Overlay::Item store() override;
    QWidget* textSettingsPage() const override;
    QWidget* colorSettingsPage() const override;
    void reset() override;

    TitleSvgItem* svgItem() const;

public slots:
    // Shows the item's line colour in the picker.
    void updatePanel();

private:
    void onColorChosen(QColor const& color);

    std::unique_ptr<Ui::SvgColorPanel> form;
    QPointer<QWidget> colorPage;
    QPointer<TitleSvgItem> editItem;
    QPointer<RotateDecorator> rotateDecorator;
};
