/*
 * Drives ZSliderButton through its public setters and through mouse input on its inner widgets,
 * which are looked up by type or object name. The button shows one of five pages according to its
 * volume, and a click opens a frame with a vertical slider directly above it. The helpers compute
 * where the slider's handle lies under the current style, so a drag can aim at a value without
 * fixed pixel numbers. Tests about the open pop-up show the button and wait for its window first,
 * since screen positions and focus need a real window.
 */
#include "Widgets/ZSliderButton.h"

#include "WidgetTestSupport.h"

#include <QFrame>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Identifies the page by its styleTag property. The button must contain a stack with a current
// page, as neither lookup is checked for null.
QString shownPage(ZSliderButton& button)
{
    return button.findChild<QStackedWidget*>()->currentWidget()->property("styleTag").toString();
}

QSlider* popupSlider(ZSliderButton& button)
{
    return button.findChild<QSlider*>(QStringLiteral("slider"));
}

// The search covers only descendants of the button. After setOnTop(true) the frame has no parent
// and can't be found this way, so a test that needs it then has to fetch the pointer beforehand.
QFrame* popupFrame(ZSliderButton& button)
{
    return button.findChild<QFrame*>(QStringLiteral("sliderFrame"));
}

// Rebuilds by hand the option a QSlider would pass to its style, because
// QSlider::initStyleOption() is protected. Range, position and direction have to match the slider,
// or the style reports the handle in another place.
QStyleOptionSlider verticalSliderOption(QSlider& slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = Qt::Vertical;
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.upsideDown = true; // a vertical slider has its minimum at the bottom
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return option;
}

QRect handleRect(QSlider& slider)
{
    QStyleOptionSlider const option = verticalSliderOption(slider);
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
}

// The top of the handle of a vertical slider at `value`.
int handleTopFor(QSlider& slider, int value)
{
    QStyleOptionSlider const option = verticalSliderOption(slider);
    QRect const groove = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
    // The handle's top can travel only the groove's height less its own. With a groove of 100 and
    // a handle of 20, say, the span is 80, and value 60 of 0..100 puts the top 32 pixels below the
    // groove's top, as the maximum is at the top.
    int const span = groove.height() - handleRect(slider).height();
    return groove.top() + QStyle::sliderPositionFromValue(slider.minimum(), slider.maximum(), value, span, true);
}

// Where the window system put the pop-up window (the test platform gives windows a frame).
QPoint framePosition(QWidget& window)
{
    return window.windowHandle()->framePosition();
}

TEST(ZSliderButton, ANewButtonShowsTheLoudestPageAndItsStyleTags)
{
    ZSliderButton button;
    EXPECT_EQ(button.metaObject()->className(), QByteArray("ZSliderButton"));
    EXPECT_EQ(shownPage(button), "ZSliderButton4");
    EXPECT_EQ(button.findChild<QStackedWidget*>()->property("styleTag").toString(), "ZSliderButtonMain");
    ASSERT_NE(popupSlider(button), nullptr);
    // Page and slider disagree on a new button: the slider is at 0 beside the loudest page,
    // whereas setValue(0) shows ZSliderButton0.
    EXPECT_EQ(popupSlider(button)->value(), 0);
    EXPECT_EQ(popupSlider(button)->maximum(), 100);
    ASSERT_NE(popupFrame(button), nullptr);
    EXPECT_FALSE(popupFrame(button)->isVisible());
}

TEST(ZSliderButton, TheVolumeChoosesThePage)
{
    struct Case
    {
        int volume;
        int value;
        QString page;
    };
    // The pairs sit on both sides of each page limit, 75, 50, 25 and 1. The last two rows leave
    // the range 0..100 and are clamped before the page is chosen.
    Case const cases[] = {
        {100, 100, "ZSliderButton4"}, {75, 75, "ZSliderButton4"}, {74, 74, "ZSliderButton3"},
        {50, 50, "ZSliderButton3"},   {49, 49, "ZSliderButton2"}, {25, 25, "ZSliderButton2"},
        {24, 24, "ZSliderButton1"},   {1, 1, "ZSliderButton1"},   {0, 0, "ZSliderButton0"},
        {-5, 0, "ZSliderButton0"},    {130, 100, "ZSliderButton4"},
    };
    ZSliderButton button;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.volume);
        // A new spy for each case keeps the count per call. The case -5 follows 0 and so leaves
        // the slider's value as it was, yet one signal is still expected.
        QSignalSpy volumes(&button, &ZSliderButton::valueChanged);
        button.setValue(c.volume);
        EXPECT_EQ(shownPage(button), c.page);
        EXPECT_EQ(popupSlider(button)->value(), c.value);
        EXPECT_EQ(button.value(), c.value);
        ASSERT_EQ(volumes.count(), 1);
        EXPECT_EQ(volumes.at(0).at(0).toInt(), c.value);
    }
    // The 130 case already left the value at 100. Setting it again is announced all the same,
    // unlike in QSlider, which stays silent when its value does not change.
    QSignalSpy again(&button, &ZSliderButton::valueChanged);
    button.setValue(100);
    EXPECT_EQ(again.count(), 1);
}

TEST(ZSliderButton, ThePopupOpensAboveTheButtonAndItsDragSetsTheVolumeOnce)
{
    ZSliderButton button;
    button.setGeometry(500, 400, 30, 30);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // The pop-up positions below are absolute, so the test stops here if the window system placed
    // the button elsewhere.
    ASSERT_EQ(button.mapToGlobal(QPoint(0, 0)), QPoint(500, 400));

    QTest::mouseClick(button.findChild<QStackedWidget*>()->currentWidget(), Qt::LeftButton);
    QFrame* const frame = popupFrame(button);
    ASSERT_TRUE(frame->isVisible());
    // The pop-up's bottom edge meets the button's top: 400 - 120 = 280. It takes its width of 30
    // from the button.
    EXPECT_EQ(framePosition(*frame), QPoint(500, 280));
    EXPECT_EQ(frame->size(), QSize(30, 120));

    QSignalSpy volumes(&button, &ZSliderButton::valueChanged);
    QSlider* const slider = popupSlider(button);
    QPoint const grip = handleRect(*slider).center();
    // Shifts the grip by the distance between the two handle tops, so the pointer stays on the
    // same spot of the handle and the drag ends at exactly 60.
    QPoint const atSixty = grip + QPoint(0, handleTopFor(*slider, 60) - handleRect(*slider).top());
    QTest::mousePress(slider, Qt::LeftButton, {}, grip);
    QTest::mouseMove(slider, atSixty);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, atSixty);
    EXPECT_EQ(slider->value(), 60);
    EXPECT_EQ(shownPage(button), "ZSliderButton3");
    // Press, move and release together give a single announcement.
    ASSERT_EQ(volumes.count(), 1);
    EXPECT_EQ(volumes.at(0).at(0).toInt(), 60);
}

TEST(ZSliderButton, ThePagesLookPressedWhileThePopupIsOpenAndItClosesWithTheFocus)
{
    ZSliderButton button;
    button.setGeometry(500, 400, 30, 30);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(button.findChild<QStackedWidget*>()->currentWidget(), Qt::LeftButton);
    // Closing is triggered by the loss of focus, so clearFocus() below proves something only if
    // the slider has it now.
    ASSERT_TRUE(popupSlider(button)->hasFocus());
    // The hidden pages are checked too, so the look stays pressed if a new volume switches the
    // page while the pop-up is open.
    for (QToolButton* page : button.findChildren<QToolButton*>())
        EXPECT_TRUE(page->isChecked());

    popupSlider(button)->clearFocus();
    EXPECT_FALSE(popupFrame(button)->isVisible());
    for (QToolButton* page : button.findChildren<QToolButton*>())
        EXPECT_FALSE(page->isChecked());
}

TEST(ZSliderButton, TheSliderHeightTakesEffectAtTheNextOpening)
{
    ZSliderButton button;
    button.setGeometry(500, 400, 30, 30);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    button.setSliderHeight(200);
    EXPECT_EQ(button.sliderHeight(), 200);
    QTest::mouseClick(button.findChild<QStackedWidget*>()->currentWidget(), Qt::LeftButton);
    // The bottom edge stays at the button's top while the height grows: 400 - 200 = 200.
    EXPECT_EQ(framePosition(*popupFrame(button)), QPoint(500, 200));
    EXPECT_EQ(popupFrame(button)->size(), QSize(30, 200));
    popupFrame(button)->hide();
}

// A new button sounds: its first toggle mutes, and the next restores.
TEST(ZSliderButton, ToggleMutesAndRestores)
{
    ZSliderButton button;
    button.setValue(70);
    QSignalSpy toggles(&button, &ZSliderButton::toggled);

    button.toggle();
    EXPECT_EQ(popupSlider(button)->value(), 0);
    EXPECT_EQ(shownPage(button), "ZSliderButton0");
    button.toggle();
    EXPECT_EQ(popupSlider(button)->value(), 70);

    // The signal carries the new state: false for muted, true for sounding again.
    ASSERT_EQ(toggles.count(), 2);
    EXPECT_FALSE(toggles.at(0).at(0).toBool());
    EXPECT_TRUE(toggles.at(1).at(0).toBool());
}

TEST(ZSliderButton, ToggleToTheCurrentStateChangesNothing)
{
    ZSliderButton button;
    button.setValue(70);
    QSignalSpy toggles(&button, &ZSliderButton::toggled);
    button.toggle(true);
    EXPECT_EQ(toggles.count(), 0);
    EXPECT_EQ(popupSlider(button)->value(), 70);

    button.toggle(false);
    // A second mute must not replace the remembered 70 with the current 0, or toggle(true) below
    // would bring back silence.
    button.toggle(false);
    EXPECT_EQ(toggles.count(), 1);
    EXPECT_EQ(popupSlider(button)->value(), 0);
    button.toggle(true);
    EXPECT_EQ(popupSlider(button)->value(), 70);
}

TEST(ZSliderButton, OnTopMakesThePopupAWindowOfItsOwn)
{
    // Held by pointer so that the test can destroy the button halfway and look at the frame
    // afterwards.
    auto button = std::make_unique<ZSliderButton>();
    QPointer<QFrame> frame = popupFrame(*button);
    button->setOnTop(true);
    EXPECT_TRUE(button->onTop());
    EXPECT_EQ(frame->parent(), nullptr);
    EXPECT_EQ(frame->windowType(), Qt::SplashScreen);
    button->setOnTop(false);
    EXPECT_EQ(frame->parent(), button.get());
    EXPECT_EQ(frame->windowType(), Qt::Popup);
    // Detaches the frame again before the button goes. QObject's deletion of children no longer
    // reaches it then, so the button has to delete it explicitly.
    button->setOnTop(true);
    button.reset();
    EXPECT_TRUE(frame.isNull()); // the button deletes the frame it let go
}

TEST(ZSliderButton, WithoutShadowThePopupAsksForNone)
{
    ZSliderButton button;
    EXPECT_TRUE(button.shadow());
    button.setShadow(false);
    EXPECT_FALSE(button.property("shadow").toBool());
    EXPECT_TRUE(popupFrame(button)->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    // Window type and hints share one flags value, so changing the shadow hint must leave the type
    // bits alone.
    EXPECT_EQ(popupFrame(button)->windowType(), Qt::Popup);
    button.setShadow(true);
    EXPECT_FALSE(popupFrame(button)->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
}

TEST(ZSliderButton, ButtonStateChecksAllPages)
{
    ZSliderButton button;
    button.setButtonState(true);
    QList<QToolButton*> const pages = button.findChildren<QToolButton*>();
    // One page for each tag from ZSliderButton0 to ZSliderButton4. The count also keeps the loops
    // below from passing on an empty list.
    ASSERT_EQ(pages.size(), 5);
    for (QToolButton* page : pages)
        EXPECT_TRUE(page->isChecked());
    button.setButtonState(false);
    for (QToolButton* page : pages)
        EXPECT_FALSE(page->isChecked());
}

} // namespace
