/*
 * Checks when a slider takes the mouse wheel and how a second slider type turns double values into
 * integer positions. The wheel tests use a window in which another widget holds the focus, and
 * tell a passed turn from a swallowed one by the count of wheels reaching the window. The double
 * slider is tested without a window, through its values and its change signal.
 */
#include "Widgets/ZCustomSlider.h"
#include "Widgets/ZDoubleSlider.h"

#include "WidgetTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A horizontal slider over 0..100 in a shown window that counts the wheels reaching it.
class CustomSliderWindow
{
public:
    // The focus goes to the lower widget, so a test that needs the slider focused has to ask for
    // it.
    CustomSliderWindow()
        : parentWheels(&window, QEvent::Wheel)
    {
        slider = new ZCustomSlider(&window);
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setGeometry(0, 0, 200, 20);
        auto* other = new QWidget(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        other->setGeometry(0, 20, 200, 20);
        window.resize(200, 40);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
    }

    QWidget window;
    EventCounter parentWheels;
    ZCustomSlider* slider;
};

TEST(ZCustomSlider, WithoutFocusTheWheelPassesToTheParentAndPushesPastAnEndAreSwallowed)
{
    struct Case
    {
        int position;
        QPoint angle;
        QPoint pixels;
        bool reachesParent;
    };
    // In the last case the angle alone would mean a push past the maximum and be swallowed, but
    // the pixel turn of -12 points downward, so the event goes on to the parent.
    Case const cases[] = {
        {50, {0, 120}, {}, true},
        {50, {0, -120}, {}, true},
        {100, {0, 120}, {}, false},      // upward at the maximum
        {100, {0, -120}, {}, true},
        {0, {0, -120}, {}, false},       // downward at the minimum
        {0, {0, 120}, {}, true},
        {100, {0, 120}, {0, 12}, false}, // a touchpad's pixel turn
        {100, {0, 120}, {0, -12}, true}, // the pixel turn decides where there is one
    };
    CustomSliderWindow view;
    view.slider->setEditableInFocus(true);
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " turned " << c.angle.y() << "/" << c.pixels.y());
        view.slider->setValue(c.position);
        // The counter runs on through the cases, so each one looks at the difference.
        int const before = view.parentWheels.count;
        sendWheel(view.slider, c.angle, c.pixels);
        EXPECT_EQ(view.parentWheels.count - before, c.reachesParent ? 1 : 0);
        // Passed on or swallowed, the turn must leave the unfocused slider where it was.
        EXPECT_EQ(view.slider->value(), c.position);
    }
}

TEST(ZCustomSlider, WithFocusOrWithoutTheOptionTheWheelMovesTheSlider)
{
    CustomSliderWindow view;
    view.slider->setValue(50);
    sendWheel(view.slider, QPoint(0, 120));
    // Just the direction is checked, because the distance of one notch depends on the system's
    // scroll lines setting.
    EXPECT_GT(view.slider->value(), 50);

    view.slider->setEditableInFocus(true);
    view.slider->setFocus();
    ASSERT_TRUE(view.slider->hasFocus());
    view.slider->setValue(50);
    sendWheel(view.slider, QPoint(0, -120));
    EXPECT_LT(view.slider->value(), 50);
    EXPECT_EQ(view.parentWheels.count, 0);
}

TEST(ZCustomSlider, SwitchingTheOptionOffRemovesTheFilter)
{
    CustomSliderWindow view;
    view.slider->setEditableInFocus(true);
    view.slider->setEditableInFocus(false);
    // The maximum is where the two behaviours differ: with the option on, this upward turn would
    // be swallowed and the count would stay 0.
    view.slider->setValue(100);
    sendWheel(view.slider, QPoint(0, 120));
    EXPECT_EQ(view.parentWheels.count, 1); // at the maximum the slider leaves it to the parent
}

TEST(ZDoubleSlider, DoubleValuesGoThroughTheMultiplier)
{
    struct Case
    {
        double set;
        int position;
    };
    // With a multiplier of 0.1, 2.26 is 22.6 steps and gives 23, while -22.6 gives -22, as adding
    // a half and cutting toward zero does (-22.1). 1e300 does not fit an int, so it has to be
    // limited to the range before conversion.
    Case const cases[] = {{2.26, 23}, {-2.26, -22}, {0.04, 0}, {1e300, 100}, {-1e300, -100}};
    ZDoubleSlider slider;
    slider.setRange(-100, 100);
    slider.setMultiplier(0.1);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.set);
        slider.setDoubleValue(c.set);
        EXPECT_EQ(slider.value(), c.position);
        // The double value is derived from the position, so -2.26 reads back as -2.2.
        EXPECT_DOUBLE_EQ(slider.doubleValue(), c.position * 0.1);
    }
}

TEST(ZDoubleSlider, AZeroMultiplierIsIgnoredAndAnyOtherAnnounced)
{
    ZDoubleSlider slider;
    slider.setRange(0, 100);
    slider.setValue(20);
    QSignalSpy spy(&slider, &ZDoubleSlider::doubleValueChanged);
    // Zero leaves the multiplier at its initial 1.0 and sends no signal.
    slider.setMultiplier(0);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_DOUBLE_EQ(slider.multiplier(), 1.0);
    slider.setMultiplier(0.5);
    // Setting the same multiplier again is announced too, which makes two signals. The second
    // carries 20 x 0.5 = 10.
    slider.setMultiplier(0.5);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_DOUBLE_EQ(spy.at(1).at(0).toDouble(), 10.0);
    slider.setValue(30);
    // Moving the slider adds a third signal with the scaled value, 30 x 0.5 = 15.
    EXPECT_DOUBLE_EQ(spy.at(2).at(0).toDouble(), 15.0);
    EXPECT_EQ(slider.metaObject()->className(), QByteArray("ZDoubleSlider"));
}

} // namespace
