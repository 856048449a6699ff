/*
 * Paints a groove from pre-rendered pictures and lays child thumbs over it, turning pointer input
 * into thumb values. A press or drag on the body goes through pointToValue to the thumb's
 * setValue, which calls back moveThumbTo to place the thumb and announces the value. For the
 * default thumb that signal carries on into the slider's own value, and m_busy stops the echo.
 * Setters of styles and ranges just mark the pictures stale; paintEvent renders them before
 * drawing. removeThumb keeps the plain pointers in m_thumbs, m_currentThumb and m_defaultThumb
 * from outliving a thumb.
 */
#include "Widgets/ZSlider.h"

#include "Widgets/SliderSteps.h"
#include "Widgets/ZSliderThumb.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

QString const defaultThumbName = QStringLiteral("default");

// Everything QSlider itself would paint is transparent.
QString const transparentSliderStyle = QStringLiteral(
    "ZSlider { background:rgba(0,0,0,0); border:none; }"
    " ZSlider::handle { background:rgba(0,0,0,0); border:none; image:none; }"
    " ZSlider::groove, ZSlider::add-page, ZSlider::sub-page,"
    " ZSlider::add-page:horizontal, ZSlider::sub-page:horizontal,"
    " ZSlider::add-page:vertical, ZSlider::sub-page:vertical"
    " { background:rgba(0,0,0,0); border:none; border-image:none; }");

QString const horizontalGrooveTemplate = QStringLiteral(
    "QSlider                    { background:rgba(0,0,0,0); }  "
    "QSlider::groove:horizontal { width:%1; %2 }  "
    "QSlider::handle:horizontal { image:none; border:none; background:none; }");

QString const verticalGrooveTemplate = QStringLiteral(
    "QSlider                  { background:rgba(0,0,0,0); }  "
    "QSlider::groove:vertical { height:%1; %2 }  "
    "QSlider::handle:vertical { image:none; border:none; background:none; }");

} // namespace

ZSlider::ZSlider(QWidget* parent)
    : QSlider(Qt::Vertical, parent)
    , m_renderSlider(std::make_unique<QSlider>())
{
    m_renderSlider->hide();
    setStyleSheet(transparentSliderStyle);
    addThumb(defaultThumbName);
}

ZSlider::~ZSlider() = default;

ZSliderThumb* ZSlider::addThumb(QString const& name)
{
    // Without this, a replaced thumb would stay on the slider as a child that no map entry
    // reaches.
    removeThumb(name);
    auto* thumb = new ZSliderThumb(this);
    thumb->setFocusPolicy(Qt::ClickFocus);
    thumb->setStyleTag(name);
    thumb->setAccessibleName(controlName());
    thumb->show(); // also on a slider already shown
    m_thumbs.insert(name, thumb);
    connect(thumb, &ZSliderThumb::toggled, this, &ZSlider::thumbToggled);
    connect(thumb, &ZSliderThumb::dragStarted, this, &ZSlider::sliderPressed);
    if (name == defaultThumbName) {
        m_defaultThumb = thumb;
        connect(thumb, &ZSliderThumb::valueChanged, this, &ZSlider::defaultSliderValueChanged);
        // This connection belongs to the slider and survives the removal of a default thumb, so
        // adding "default" again would double it without Qt::UniqueConnection. The thumb's own
        // connections end with the thumb.
        connect(this, &ZSlider::valueChanged, this, &ZSlider::defaultSliderSetValue, Qt::UniqueConnection);
    }
    connect(thumb, &ZSliderThumb::dragFinished, this, &ZSlider::sliderReleased);
    return thumb;
}

// A thumb is a part of the slider: it says the slider's name, or its tool tip.
QString ZSlider::controlName() const
{
    return accessibleName().isEmpty() ? toolTip() : accessibleName();
}

bool ZSlider::event(QEvent* event)
{
    // The constructor adds the default thumb before a caller can set a name or tool tip, so the
    // names are handed out again when the slider is polished ahead of its first show.
    if (event->type() == QEvent::Polish) {
        for (ZSliderThumb* thumb : qAsConst(m_thumbs))
            thumb->setAccessibleName(controlName());
    }
    return QSlider::event(event);
}

void ZSlider::removeThumb(QString const& name)
{
    // take yields null for an unknown name, which makes the call a no-op. The two role pointers
    // must be cleared before the delete, since mouse, wheel and key handling dereference them
    // after a mere null test.
    ZSliderThumb* const thumb = m_thumbs.take(name);
    if (!thumb)
        return;
    if (thumb == m_defaultThumb)
        m_defaultThumb = nullptr;
    if (thumb == m_currentThumb)
        m_currentThumb = nullptr;
    delete thumb;
}

void ZSlider::setRanges(QList<Range> const& ranges)
{
    m_ranges = ranges;
    // Requests no repaint: the ranges appear with the next paint, or at once when the caller
    // follows with updateBackground.
    m_backgroundDirty = true;
}

void ZSlider::moveThumbTo(ZSliderThumb* thumb, int value)
{
    double const range = maximum() == minimum() ? 1.0 : double(maximum()) - minimum();
    bool const horizontal = orientation() == Qt::Horizontal;
    int const length = (horizontal ? width() : height()) - 2 * m_grooveOffset;
    // Puts the thumb's marking point, not its edge, over the value. On a horizontal slider 212
    // wide with groove offset 6, range 0..1000 and point offset 7, value 500 gives 6 - 7 + 100 =
    // 99, so the point lies at 106.
    int const along = m_grooveOffset - thumb->pointOffset()
        + int((double(value) - minimum()) * length / range + 0.5);
    if (horizontal)
        thumb->move(along, thumb->parentMargin());
    else
        thumb->move(thumb->parentMargin(), along);
}

int ZSlider::pointToValue(QPoint const& point) const
{
    bool const horizontal = orientation() == Qt::Horizontal;
    int length = (horizontal ? width() : height()) - 2 * m_grooveOffset;
    // A slider no longer than its two offsets still needs a positive divisor below, and qBound
    // needs an upper bound that is not under 0.
    if (length <= 0)
        length = 1;
    int const along = qBound(0, (horizontal ? point.x() : point.y()) - m_grooveOffset, length);
    // Drops the fraction, where moveThumbTo rounds. With a 200 pixel groove and range 0..1000, x =
    // 106 at offset 6 is 100 along and gives 500; x = 300 is clamped to 200 along and gives 1000.
    return int(double(along) / length * (double(maximum()) - minimum()) + minimum());
}

int ZSlider::correctStickValue(ZSliderThumb* thumb, int value) const
{
    if (thumb == m_defaultThumb || !m_defaultThumb || !m_stick)
        return value;
    int const stickValue = m_defaultThumb->value();
    long long const distance = std::llabs(static_cast<long long>(stickValue) - value);
    // With maximum 1000 and threshold 20 the reach is 20, exclusive: around a default value of
    // 500, 481 becomes 500 and 480 stays. The integer division makes the reach 0 for a maximum of
    // 40, so nothing sticks there. The long long arithmetic keeps the difference and the product
    // from overflowing int.
    return distance < static_cast<long long>(maximum()) * m_stickThreshold / 1000 ? stickValue : value;
}

void ZSlider::setStick(bool stick)
{
    m_stick = stick;
}

void ZSlider::setStickThreshold(int perMille)
{
    m_stickThreshold = perMille;
}

void ZSlider::setGrooveOffset(int offset)
{
    m_grooveOffset = offset;
    m_backgroundDirty = true;
    updateThumbLayout();
}

void ZSlider::setGrooveEmptyStyle(QString const& style)
{
    m_grooveEmptyStyle = style;
    m_backgroundDirty = true;
}

void ZSlider::setGrooveNormalStyle(QString const& style)
{
    m_grooveNormalStyle = style;
    m_backgroundDirty = true;
}

void ZSlider::setGrooveSelectedStyle(QString const& style)
{
    m_grooveSelectedStyle = style;
    m_backgroundDirty = true;
}

void ZSlider::setGrooveBorderStyle(QString const& style)
{
    m_grooveBorderStyle = style;
    m_backgroundDirty = true;
}

void ZSlider::updateThumbLayout()
{
    std::vector<ZSliderThumb*> stack(m_thumbs.cbegin(), m_thumbs.cend());
    // The map yields the thumbs in name order and the stable sort keeps that order among equals.
    // With a = 1, b = 0 and c = 1 the raises run b, a, c, which leaves c on top.
    std::stable_sort(stack.begin(), stack.end(),
                     [](ZSliderThumb* a, ZSliderThumb* b) { return a->zOrder() < b->zOrder(); });
    for (ZSliderThumb* thumb : stack)
        thumb->raise();
}

void ZSlider::updateBackground()
{
    renderGroovePictures();
    update();
}

void ZSlider::renderGroovePictures()
{
    bool const horizontal = orientation() == Qt::Horizontal;
    QString const& grooveTemplate = horizontal ? horizontalGrooveTemplate : verticalGrooveTemplate;
    int const length = (horizontal ? width() : height()) - 2 * m_grooveOffset;
    m_renderSlider->setOrientation(orientation());
    // Equal lower and upper bounds force the hidden slider to exactly this size, as no layout
    // manages it.
    m_renderSlider->setMinimumSize(size());
    m_renderSlider->setMaximumSize(size());
    struct Picture
    {
        QPixmap& pixmap;
        QString const& style;
    };
    // The entries refer to the members, so assigning to a pixmap in the loop fills the member
    // itself. The four pictures share one size, which lets paintEvent copy a rectangle from the
    // same coordinates it draws to.
    Picture const pictures[] = {
        {m_emptyPicture, m_grooveEmptyStyle},
        {m_normalPicture, m_grooveNormalStyle},
        {m_selectedPicture, m_grooveSelectedStyle},
        {m_borderPicture, m_grooveBorderStyle},
    };
    for (Picture const& picture : pictures) {
        picture.pixmap = QPixmap(size());
        // A new pixmap has undefined contents, and the groove template leaves the area around the
        // groove unpainted.
        picture.pixmap.fill(QColor(0, 0, 0, 0));
        // The style goes in last, so a percent marker inside it is not replaced by the length.
        m_renderSlider->setStyleSheet(grooveTemplate.arg(length).arg(picture.style));
        m_renderSlider->render(&picture.pixmap, QPoint(0, 0), QRegion(),
                               QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    m_backgroundDirty = false;
}

int ZSlider::grooveX(int value) const
{
    double const length = width() - 2.0 * m_grooveOffset;
    double const range = double(maximum()) - minimum();
    // The mapping of moveThumbTo without the thumb's point offset and without rounding: at width
    // 212, offset 6 and range 0..1000, value 250 lands on column 56. Callers must rule out an
    // empty range first, because it is the divisor.
    return int((double(value) - minimum()) * length / range + m_grooveOffset);
}

void ZSlider::paintEvent(QPaintEvent* event)
{
    // The size of one picture speaks for all four, since they are rendered together; this catches
    // a resize without a flag.
    bool stale = m_backgroundDirty || m_emptyPicture.size() != size();
    if (m_renderSlider->minimum() != minimum() || m_renderSlider->maximum() != maximum()) {
        // The range must come before the value: the hidden slider clamps setValue to its range, so
        // a value set first could be cut to the old one.
        m_renderSlider->setRange(minimum(), maximum());
        stale = true;
    }
    if (m_renderSlider->value() != value()) {
        m_renderSlider->setValue(value());
        stale = true;
    }
    if (stale)
        renderGroovePictures();

    QPainter painter(this);
    painter.drawPixmap(0, 0, m_emptyPicture);
    if (maximum() != minimum()) {
        for (Range const& range : qAsConst(m_ranges)) {
            int const x1 = grooveX(range.from);
            int const x2 = grooveX(range.to);
            // Both end columns belong to the span, hence the + 1. Source and target are the same
            // rectangle, so a span shows the matching slice of the full groove and gradients stay
            // aligned across spans.
            QRect const area(x1, 0, x2 - x1 + 1, height() + 1);
            painter.drawPixmap(area, range.isSelected ? m_selectedPicture : m_normalPicture, area);
        }
        // Borders get a pass of their own, or a span would cover the border of an earlier one that
        // it touches: 0..250 and 250..500 share a column.
        for (Range const& range : qAsConst(m_ranges)) {
            for (int x : {grooveX(range.from), grooveX(range.to)}) {
                QRect const column(x, 0, 1, height());
                painter.drawPixmap(column, m_borderPicture, column);
            }
        }
    }
    // The base class opens its own painter on this widget, and a widget takes one active painter
    // at a time.
    painter.end();
    QSlider::paintEvent(event);
}

void ZSlider::resizeEvent(QResizeEvent* event)
{
    for (ZSliderThumb* thumb : qAsConst(m_thumbs)) {
        // Setting the unchanged value is a way to place the thumb for the new size; the blocker
        // hides the valueChanged that setValue would emit. The placing is a direct call and still
        // happens.
        QSignalBlocker const blocker(thumb);
        thumb->setValue(thumb->value());
    }
    QSlider::resizeEvent(event);
}

void ZSlider::thumbToggled(bool checked)
{
    if (m_busy)
        return;
    m_busy = true;
    // The toggled thumb is known through sender(), so this must run as a slot of a thumb's signal.
    auto* const toggled = qobject_cast<ZSliderThumb*>(sender());
    for (ZSliderThumb* thumb : qAsConst(m_thumbs)) {
        // Unchecking re-enters this slot through toggled, and m_busy turns that call away;
        // otherwise it would reset m_currentThumb halfway.
        if (thumb != toggled && thumb->isChecked())
            thumb->setChecked(false);
    }
    m_currentThumb = checked ? toggled : m_defaultThumb;
    m_busy = false;
}

void ZSlider::defaultSliderSetValue(int value)
{
    if (m_busy || !m_defaultThumb)
        return;
    // The thumb answers setValue with valueChanged, which would bring defaultSliderValueChanged
    // back to the slider.
    m_busy = true;
    m_defaultThumb->setValue(value);
    m_busy = false;
}

// Listeners hear a change of the default thumb twice (once from setValue, once more here),
// and a thumb value that did not change once.
void ZSlider::defaultSliderValueChanged(int value)
{
    if (m_busy)
        return;
    m_busy = true;
    // Emits the slider's valueChanged if the value differs; defaultSliderSetValue hears it and
    // returns because m_busy is set.
    setValue(value);
    emit valueChanged(value);
    m_busy = false;
}

void ZSlider::moveClickedThumb(QPoint const& point)
{
    ZSliderThumb* const thumb = m_currentThumb ? m_currentThumb : m_defaultThumb;
    // Neither the thumb's magnet nor correctStickValue takes part here; they act on drags of the
    // thumb itself.
    if (thumb)
        thumb->setValue(pointToValue(point));
}

void ZSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // Announced before the thumb moves, so a listener can still read the value from before the
        // press. QSlider's own press handling is not called, as it would move the slider's value
        // by its own rules.
        emit sliderPressed();
        moveClickedThumb(event->pos());
    }
    event->accept();
}

void ZSlider::mouseMoveEvent(QMouseEvent* event)
{
    // With mouse tracking on, moves also arrive while no button is down.
    if (m_pressed)
        moveClickedThumb(event->pos());
    event->accept();
}

void ZSlider::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    emit sliderReleased();
    event->accept();
}

void ZSlider::stepCurrentThumb(int factor)
{
    // Null until a thumb is first toggled, and steps are dropped until then; deselecting a thumb
    // makes the default one current.
    if (m_currentThumb)
        m_currentThumb->step(factor);
}

void ZSlider::wheelEvent(QWheelEvent* event)
{
    stepCurrentThumb(wheelDelta(event));
    event->accept();
}

void ZSlider::keyPressEvent(QKeyEvent* event)
{
    int const factor = keyStepFactor(event->key());
    if (factor != 0)
        stepCurrentThumb(factor);
    // Accepted even without a step, so keys that mean nothing here do not travel on to the parent
    // widget.
    event->accept();
}
