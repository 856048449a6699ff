#include "Widgets/ZCustomSlider.h"

#include <QWheelEvent>

namespace {

// Swallows a wheel turn that pushes the slider past either end.
class ZCustomSliderWheelFilter : public QObject
{
public:
    explicit ZCustomSliderWheelFilter(QSlider* slider)
        : QObject(slider)
        , m_slider(slider)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return QObject::eventFilter(watched, event);
        int const position = m_slider->sliderPosition();
        int const turn = upwardTurn(static_cast<QWheelEvent*>(event));
        if ((position == m_slider->minimum() && turn < 0) || (position == m_slider->maximum() && turn > 0)) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The pixel turn where the device reports one (touchpads), else the wheel's angle, which is
    // all an ordinary mouse wheel reports here.
    static int upwardTurn(QWheelEvent const* event)
    {
        int const pixels = event->pixelDelta().y();
        return pixels != 0 ? pixels : event->angleDelta().y();
    }

    QSlider* m_slider;
};

} // namespace

ZCustomSlider::ZCustomSlider(QWidget* parent)
    : QSlider(parent)
{
}

void ZCustomSlider::setEditableInFocus(bool on)
{
    m_editableInFocus = on;
    if (on)
        installFilter();
    else
        removeFilter();
}

void ZCustomSlider::installFilter()
{
    if (!m_filter)
        m_filter = new ZCustomSliderWheelFilter(this);
    installEventFilter(m_filter);
}

// A forgotten filter stays an idle child until the slider goes.
void ZCustomSlider::removeFilter()
{
    if (!m_filter)
        return;
    removeEventFilter(m_filter);
    m_filter = nullptr;
}

void ZCustomSlider::wheelEvent(QWheelEvent* event)
{
    if (!m_editableInFocus || hasFocus())
        QSlider::wheelEvent(event);
    else
        event->ignore();
}
