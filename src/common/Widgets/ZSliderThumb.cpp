/*
 * Turns mouse input on a small button into values for the slider it lies on. A press stores the
 * grab point, moves run through the slider's pointToValue, the magnet and correctStickValue into
 * setValue, and the release either ends the drag or toggles the selection. setValue is the one
 * place that changes the value; the setters of limits and offsets call it again to clamp and place
 * the thumb anew.
 */
#include "Widgets/ZSliderThumb.h"

#include "Widgets/SliderSteps.h"
#include "Widgets/ZMagnet.h"
#include "Widgets/ZSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

ZSliderThumb::ZSliderThumb(ZSlider* slider)
    : QToolButton(slider)
    , m_slider(slider)
    , m_value(slider->minimum())
{
    setFixedSize(14, 14);
    setMouseTracking(true);
}

// Defined here because deleting the magnet needs the complete ZMagnet type, which the header
// merely declares.
ZSliderThumb::~ZSliderThumb() = default;

void ZSliderThumb::setValue(int value)
{
    value = qBound(m_slider->minimum(), value, m_slider->maximum());
    value = qMin(qMax(value, m_minimum), m_maximum);
    // Stored before the move and the signal, so listeners that call value() read the new one.
    m_value = value;
    m_slider->moveThumbTo(this, value);
    emit valueChanged(value);
}

void ZSliderThumb::setMinimum(int minimum)
{
    m_minimum = minimum;
    setValue(m_value);
}

void ZSliderThumb::setMaximum(int maximum)
{
    m_maximum = maximum;
    setValue(m_value);
}

void ZSliderThumb::step(int factor)
{
    emit stepped(factor);
}

ZMagnet* ZSliderThumb::magnet()
{
    if (!m_magnet)
        m_magnet = std::make_unique<ZMagnet>(m_value);
    return m_magnet.get();
}

void ZSliderThumb::setStyleTag(QString const& tag)
{
    m_styleTag = tag;
    repolish();
}

void ZSliderThumb::setIsSelectable(bool selectable)
{
    m_isSelectable = selectable;
}

void ZSliderThumb::setIsDraggable(bool draggable)
{
    m_isDraggable = draggable;
}

void ZSliderThumb::setPointOffset(int offset)
{
    m_pointOffset = offset;
    setValue(m_value);
}

void ZSliderThumb::setParentMargin(int margin)
{
    m_parentMargin = margin;
    setValue(m_value);
}

void ZSliderThumb::setZOrder(int order)
{
    m_zOrder = order;
    relayout();
}

void ZSliderThumb::repolish()
{
    style()->unpolish(this);
    style()->polish(this);
}

void ZSliderThumb::relayout()
{
    m_slider->updateThumbLayout();
}

QSize ZSliderThumb::minimalSizeHint() const
{
    return QSize(1, 1);
}

void ZSliderThumb::setCheckableSilently(bool checkable, bool checked)
{
    // ZSlider::thumbToggled listens to toggled; without the blocker, the brief uncheck around a
    // press would deselect the thumb.
    QSignalBlocker const blocker(this);
    setCheckable(checkable);
    setChecked(checked);
}

// The tool button's own press and release handling runs on a button that cannot be checked, so
// that it never toggles the thumb: the release decides that.
void ZSliderThumb::mousePressEvent(QMouseEvent* event)
{
    // Holds back painting while the checked state is taken away and restored, so no flicker shows.
    setUpdatesEnabled(false);
    bool const wasChecked = isChecked();
    setCheckableSilently(false, false);
    if (m_isDraggable) {
        m_pressed = true;
        m_pressPosition = event->pos();
    }
    QToolButton::mousePressEvent(event);
    setCheckableSilently(true, wasChecked);
    setUpdatesEnabled(true);
}

void ZSliderThumb::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        // An ignored move goes on to the slider, which lets ZTimelineSlider show its hover text
        // over a thumb that is not held.
        event->ignore();
        return;
    }
    if (!m_dragging) {
        // A drag begins with the first move, not the press, so that a plain click can still
        // select.
        emit dragStarted();
        m_dragging = true;
    }
    // Keeps the grabbed spot under the pointer. A thumb at x = 99, grabbed at 4 and pulled 10 to
    // the right, gives 113 - 4 + 7 = 116. The offset is added on both axes because the slider may
    // run along either.
    QPoint const point = mapTo(m_slider, event->pos()) - m_pressPosition + QPoint(m_pointOffset, m_pointOffset);
    int value = m_slider->pointToValue(point);
    // The member is tested rather than calling magnet(), which would create one. The stick follows
    // the magnet and so has the last word.
    if (m_magnet)
        value = m_magnet->moveTo(value);
    setValue(m_slider->correctStickValue(this, value));
    QAbstractButton::mouseMoveEvent(event);
    event->accept();
}

void ZSliderThumb::mouseReleaseEvent(QMouseEvent* event)
{
    setUpdatesEnabled(false);
    m_pressPosition = QPoint(-1, -1);
    bool const wasChecked = isChecked();
    setCheckableSilently(false, false);
    QToolButton::mouseReleaseEvent(event);
    setCheckableSilently(true, wasChecked);
    // A drag leaves the selection as it was; a click flips it, this time with toggled emitted.
    if (m_dragging)
        emit dragFinished();
    else if (m_isSelectable)
        setChecked(!isChecked());
    m_pressed = false;
    m_dragging = false;
    setUpdatesEnabled(true);
    event->accept(); // the thumb's release, not one for the slider's body
}

void ZSliderThumb::wheelEvent(QWheelEvent* event)
{
    step(wheelDelta(event));
    event->accept();
}

void ZSliderThumb::keyPressEvent(QKeyEvent* event)
{
    int const factor = keyStepFactor(event->key());
    if (factor != 0)
        step(factor);
    // Left unaccepted, the key would reach the slider, whose own handler steps the current thumb
    // as well.
    event->accept();
}
