#pragma once

#include <QDoubleSpinBox>

// A double spin box that can ignore the mouse wheel unless it has the focus, and that can
// refuse typed values off the grid of its step.
class ZDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
    Q_PROPERTY(bool fixupWithStep READ fixupWithStep WRITE setFixupWithStep)
    Q_PROPERTY(bool editableInFocus READ editableInFocus WRITE setEditableInFocus)

public:
    explicit ZDoubleSpinBox(QWidget* parent = nullptr);

    // On, a value that is not a multiple of the step is refused (Invalid). A step finer than
    // the shown decimals has no grid there; the standard validation alone decides then.
    bool fixupWithStep() const { return m_fixupWithStep; }
    void setFixupWithStep(bool on);
    bool editableInFocus() const { return m_editableInFocus; }
    void setEditableInFocus(bool on);

    QValidator::State validate(QString& text, int& position) const override;

    // The text without the suffix and the prefix.
    QString pureText(QString const& text) const;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_fixupWithStep = false;
    bool m_editableInFocus = false;
};
