#pragma once

#include <QPointer>
#include <QSlider>

// A slider that can take the mouse wheel only while it has the focus, so that a slider inside
// a scrolled panel does not catch the wheel while the user scrolls the panel. With that on, a
// wheel that pushes past either end is swallowed as well.
class ZCustomSlider : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(bool editableInFocus READ editableInFocus WRITE setEditableInFocus)

public:
    explicit ZCustomSlider(QWidget* parent = nullptr);

    bool editableInFocus() const { return m_editableInFocus; }
    void setEditableInFocus(bool on);

    void installFilter();
    void removeFilter();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_editableInFocus = false;
    QPointer<QObject> m_filter;
};
