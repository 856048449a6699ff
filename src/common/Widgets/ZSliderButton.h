#pragma once

#include <QWidget>

class QFrame;
class QSlider;
class QStackedWidget;
class QToolButton;

// A volume button: a stack of five icon pages shows the volume's level (silent, then quarters),
// and a click pops up a vertical slider from 0 to 100 just above the button. It can mute and
// restore the volume. Style sheets select the pages by their "styleTag" ("ZSliderButton0" to
// "ZSliderButton4") and the stack by "ZSliderButtonMain".
class ZSliderButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool onTop READ onTop WRITE setOnTop)
    Q_PROPERTY(bool shadow READ shadow WRITE setShadow)
    Q_PROPERTY(int sliderHeight READ sliderHeight WRITE setSliderHeight)

public:
    explicit ZSliderButton(QWidget* parent = nullptr);
    ~ZSliderButton() override;

    // The volume, 0..100.
    int value() const;

    // Checks or unchecks all five pages.
    void setButtonState(bool checked);

    // On, the pop-up is a window of its own rather than a pop-up of the button's window.
    bool onTop() const { return m_onTop; }
    void setOnTop(bool onTop);
    // Off, the pop-up asks the window system for no drop shadow.
    bool shadow() const { return m_shadow; }
    void setShadow(bool shadow);
    // The pop-up's height, from its next opening on.
    int sliderHeight() const { return m_sliderHeight; }
    void setSliderHeight(int height);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // Clamps into 0..100, shows the level's page and announces valueChanged, also unchanged.
    void setValue(int volume);
    // Mutes when sounding, restores the volume from before the mute when muted.
    void toggle();
    // Restores (true) or mutes (false); nothing when already in that state.
    void toggle(bool on);

signals:
    void valueChanged(int volume);
    void toggled(bool on);

protected slots:
    void showSlider();

private:
    static constexpr int pageCount = 5;

    QToolButton* m_pages[pageCount];
    QSlider* m_slider;
    QFrame* m_frame;
    QStackedWidget* m_stack;
    int m_savedValue = 0;
    bool m_on = true;
    bool m_onTop = false;
    bool m_shadow = true;
    int m_sliderHeight = 120;
};
