#pragma once

#include <QSpinBox>

// A spin box that can ignore the mouse wheel unless it has the focus, so that the wheel
// scrolls the panel around it instead.
class ZSpinBox : public QSpinBox
{
    Q_OBJECT
    Q_PROPERTY(bool editableInFocus READ editableInFocus WRITE setEditableInFocus)

public:
    explicit ZSpinBox(QWidget* parent = nullptr);

    bool editableInFocus() const { return m_editableInFocus; }
    void setEditableInFocus(bool on);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_editableInFocus = false;
};
