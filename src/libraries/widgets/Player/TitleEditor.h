#pragma once

#include "Player/AbstractItemEditor.h"

#include <QPointer>

#include <functional>
#include <memory>

class QTextCursor;
class RotateDecorator;
class TitleItem;

namespace Ui {
class TitleColorPanel;
class TitleTextPanel;
} // namespace Ui

// Edits a text element of a title on the player picture: the text is typed into an editable
// title item in resize handles (width only) and a rotate handle. Its font page sets the family,
// size, alignment and style of the selected text, its colour page the colour of the selected
// text and the width and colour of the outline of all text; both show the format at the text
// cursor. The pages are freed with the editor.
class TitleEditor : public AbstractItemEditor
{
    Q_OBJECT

public:
    explicit TitleEditor(QObject* parent);
    ~TitleEditor() override;

    QGraphicsItem* editorItem() override;
    AbstractDecorator* decorator() override;
    void retranslate() override;
    void load(Overlay::Item const& element) override;
    Overlay::Item store() override;
    QWidget* textSettingsPage() const override;
    QWidget* colorSettingsPage() const override;
    void reset() override;

    TitleItem* titleItem() const;

public slots:
    // Shows the format at the item's text cursor in the controls.
    void updatePanel();

private:
    // Changes a part of the text through one cursor over one run of like-formatted text.
    using Edit = std::function<void(Ui::TitleTextPanel*, QTextCursor&)>;

    void fillControls();
    void connectControls();
    // Runs `edit` over the runs of the selection (all text without one), then reports a change.
    void applyToSelection(Edit const& edit);
    // Runs `edit` over the runs of all text, then reports a change.
    void applyToAllText(Edit const& edit);
    void showFormat();

    std::unique_ptr<Ui::TitleTextPanel> textForm;
    std::unique_ptr<Ui::TitleColorPanel> colorForm;
    QPointer<QWidget> textPage;
    QPointer<QWidget> colorPage;
    QPointer<TitleItem> editItem;
    QPointer<RotateDecorator> rotateDecorator;
};
