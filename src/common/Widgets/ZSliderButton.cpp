/*
 * Keeps a volume in the slider of a pop-up and mirrors its level on a stack of icon pages. Changes
 * by the user and by callers meet in setValue, which clamps, stores, switches the page and
 * announces the result. The pop-up's life follows keyboard focus: showSlider opens it and focuses
 * the slider, and eventFilter checks the pages on focus in, then unchecks them and hides the
 * pop-up on focus out.
 */
#include "Widgets/ZSliderButton.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVariant>

namespace {

char const* const styleTagProperty = "styleTag";

// Page 0 for silence, then one page per quarter; 100 shares the last page.
int volumePage(int volume)
{
    // Volumes 1 to 24 give page 1, 25 gives 2, 74 gives 3 and 75 gives 4; 100 would give 5 and is
    // capped to 4.
    return volume == 0 ? 0 : qMin(volume / 25 + 1, 4);
}

Qt::WindowFlags withWindowType(Qt::WindowFlags flags, Qt::WindowType type)
{
    // Window types share a bit field, so the old type must be cleared before the new one is set.
    // Hints outside the mask, such as the missing shadow, survive.
    return (flags & ~Qt::WindowType_Mask) | type;
}

} // namespace

ZSliderButton::ZSliderButton(QWidget* parent)
    : QWidget(parent)
{
    for (int page = 0; page < pageCount; ++page) {
        m_pages[page] = new QToolButton(this);
        m_pages[page]->setCheckable(true);
        m_pages[page]->setProperty(styleTagProperty, QStringLiteral("ZSliderButton%1").arg(page));
        connect(m_pages[page], &QToolButton::clicked, this, &ZSliderButton::showSlider);
    }
    m_stack = new QStackedWidget(this);
    for (QToolButton* page : m_pages)
        m_stack->addWidget(page);
    m_stack->setProperty(styleTagProperty, QStringLiteral("ZSliderButtonMain"));
    for (QToolButton* page : m_pages)
        page->setFocusPolicy(Qt::NoFocus);

    m_frame = new QFrame(this, Qt::Popup);
    m_frame->setObjectName(QStringLiteral("sliderFrame"));
    m_slider = new QSlider(Qt::Vertical, m_frame);
    m_slider->setObjectName(QStringLiteral("slider"));
    m_slider->installEventFilter(this);
    m_slider->setRange(0, 100);
    auto* layout = new QHBoxLayout(m_frame);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->addStretch(1);
    layout->addWidget(m_slider);
    layout->addStretch(1);
    m_frame->hide();

    connect(m_slider, &QSlider::valueChanged, this, &ZSliderButton::setValue);
    m_stack->setCurrentIndex(pageCount - 1);
}

// The frame is the button's child unless onTop made it a window of its own.
ZSliderButton::~ZSliderButton()
{
    if (m_frame->parent() != this)
        delete m_frame;
}

int ZSliderButton::value() const
{
    return m_slider->value();
}

void ZSliderButton::setValue(int volume)
{
    volume = qBound(0, volume, 100);
    {
        // The slider's valueChanged is connected to this very method; unblocked, a call from
        // outside would run it twice and announce the volume twice.
        QSignalBlocker const blocker(m_slider);
        m_slider->setValue(volume);
    }
    m_stack->setCurrentIndex(volumePage(volume));
    emit valueChanged(volume);
}

void ZSliderButton::toggle()
{
    toggle(!m_on);
}

void ZSliderButton::toggle(bool on)
{
    if (on == m_on)
        return;
    if (on) {
        setValue(m_savedValue);
    } else {
        // Must be read before setValue(0) overwrites it. Muting at 60 saves 60 and shows page 0;
        // restoring sets 60 again and shows page 3. In both directions valueChanged goes out
        // before toggled.
        m_savedValue = m_slider->value();
        setValue(0);
    }
    m_on = on;
    emit toggled(on);
}

void ZSliderButton::showSlider()
{
    m_frame->resize(width(), m_sliderHeight);
    // Worked out at each opening, since the button may have moved. With the button's top at 500 on
    // the screen and a height of 120, the pop-up covers 380 to 499.
    QPoint const corner = mapToGlobal(QPoint(0, 0));
    m_frame->move(corner.x(), corner.y() - m_sliderHeight);
    m_frame->show();
    // Focus is what checks the pages and, once lost, closes the pop-up.
    m_slider->setFocus(Qt::OtherFocusReason);
}

// The pages and the pop-up's slider are parts of one control: each says the control's name.
bool ZSliderButton::event(QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        QString const name = accessibleName().isEmpty() ? toolTip() : accessibleName();
        for (QToolButton* page : m_pages)
            page->setAccessibleName(name);
        m_slider->setAccessibleName(name);
    }
    return QWidget::event(event);
}

bool ZSliderButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_slider)
        return false;
    if (event->type() == QEvent::FocusIn) {
        setButtonState(true);
    } else if (event->type() == QEvent::FocusOut) {
        setButtonState(false);
        m_frame->hide();
    }
    // The slider must still handle its own focus events, so none is swallowed.
    return false;
}

void ZSliderButton::setButtonState(bool checked)
{
    for (QToolButton* page : m_pages)
        page->setChecked(checked);
}

void ZSliderButton::setOnTop(bool onTop)
{
    if (onTop == m_onTop)
        return;
    m_onTop = onTop;
    // Changing the parent hides a widget in Qt, so an open pop-up closes here and returns with the
    // next showSlider.
    if (onTop)
        m_frame->setParent(nullptr, withWindowType(m_frame->windowFlags(), Qt::SplashScreen));
    else
        m_frame->setParent(this, withWindowType(m_frame->windowFlags(), Qt::Popup));
}

void ZSliderButton::setShadow(bool shadow)
{
    if (shadow == m_shadow)
        return;
    m_shadow = shadow;
    m_frame->setWindowFlag(Qt::NoDropShadowWindowHint, !shadow);
}

void ZSliderButton::setSliderHeight(int height)
{
    m_sliderHeight = height;
}
