#pragma once

#include <QFrame>
#include <QList>

class QToolButton;

namespace Zanvel {
namespace Gui {

// A frame holding a row of checkable tool buttons, the common part of the font style and text
// alignment pickers. The buttons carry object names that the theme gives their pictures by, and
// the spacing between them is the theme's too.
class ToolButtonRow : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int buttonSpacing READ buttonSpacing WRITE setButtonSpacing)

public:
    int buttonSpacing() const;
    void setButtonSpacing(int spacing);

protected:
    explicit ToolButtonRow(QWidget* parent);

    QToolButton* addButton(QString const& objectName);
    QList<QToolButton*> const& buttons() const { return buttons_; }
    // The tool tip, which is also the button's accessible name.
    static void describe(QToolButton* button, QString const& text);

    // Sets the buttons' translated texts; called at construction and on a language change.
    virtual void retranslate() = 0;
    void changeEvent(QEvent* event) override;

private:
    QList<QToolButton*> buttons_;
};

} // namespace Gui
} // namespace Zanvel
