/*
 * Checks how spin boxes treat the mouse wheel and how the double one judges typed text. The wheel
 * tests put a box beside a second widget that holds the focus, send a turn, and read both the
 * box's value and the number of wheels that got through to the window. One function template
 * serves both box types for the focus rule. The validation tests need no window: they set
 * decimals, step and option, then call validate directly.
 */
#include "Widgets/ZDoubleSpinBox.h"
#include "Widgets/ZSpinBox.h"

#include "WidgetTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A spin box in a shown, active window that counts the wheels reaching it.
template <typename Box>
class SpinBoxWindow
{
public:
    // The second widget takes the focus, so the box starts without it. Focus is set after
    // activation because hasFocus is true just for a widget in the active window.
    SpinBoxWindow()
        : parentWheels(&window, QEvent::Wheel)
    {
        box = new Box(&window);
        box->setRange(0, 100);
        box->setValue(50);
        auto* other = new QWidget(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        other->move(0, 40);
        window.resize(200, 80);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
    }

    // Must stay declared before parentWheels, whose initializer installs its event filter on this
    // window.
    QWidget window;
    EventCounter parentWheels;
    Box* box;
};

template <typename Box>
void expectWheelIgnoredUntilFocused()
{
    SpinBoxWindow<Box> view;
    view.box->setEditableInFocus(true);
    ASSERT_FALSE(view.box->hasFocus());
    // 120 is one notch. The unfocused box has to leave the event unaccepted, which is why it
    // travels on to the window and is counted there.
    sendWheel(view.box, QPoint(0, 120));
    EXPECT_EQ(view.box->value(), 50);
    EXPECT_EQ(view.parentWheels.count, 1);

    view.box->setFocus();
    ASSERT_TRUE(view.box->hasFocus());
    sendWheel(view.box, QPoint(0, 120));
    EXPECT_EQ(view.box->value(), 51);
    // Still 1 from the first turn: the focused box took the second one, stepping from 50 to 51.
    EXPECT_EQ(view.parentWheels.count, 1);
}

TEST(ZSpinBox, EditableInFocusIgnoresTheWheelUntilFocused)
{
    expectWheelIgnoredUntilFocused<ZSpinBox>();
}

TEST(ZSpinBox, WithoutTheOptionTheWheelStepsUnfocused)
{
    SpinBoxWindow<ZSpinBox> view;
    sendWheel(view.box, QPoint(0, 120));
    EXPECT_EQ(view.box->value(), 51);
}

TEST(ZDoubleSpinBox, EditableInFocusIgnoresTheWheelUntilFocused)
{
    expectWheelIgnoredUntilFocused<ZDoubleSpinBox>();
}

TEST(ZDoubleSpinBox, FixupWithStepRefusesValuesOffTheStepGrid)
{
    struct Case
    {
        double step;
        int decimals;
        QString text;
        QValidator::State expected;
    };
    // A value fits when it is a whole number of steps: 1.5 is 3 x 0.5, while 1.3 falls between 1.0
    // and 1.5. 4.35 is 87 x 0.05 and 1.15 is 23 x 0.05, but none of these numbers is exact in
    // binary, so the check must tolerate rounding.
    Case const cases[] = {
        {0.5, 1, "1.5", QValidator::Acceptable},
        {0.5, 1, "1.3", QValidator::Invalid},
        {0.5, 1, "1.25", QValidator::Invalid}, // too many decimals for the standard validation
        {0.05, 2, "4.35", QValidator::Acceptable},
        {0.05, 2, "1.15", QValidator::Acceptable},
        {0.05, 2, "4.36", QValidator::Invalid},
        {0.001, 2, "1.23", QValidator::Acceptable}, // no grid finer than the decimals
        {0.001, 2, "1.234", QValidator::Invalid},
    };
    ZDoubleSpinBox box;
    box.setRange(0, 100);
    box.setFixupWithStep(true);
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", " << c.decimals << " decimals: " << c.text.toStdString());
        box.setDecimals(c.decimals);
        box.setSingleStep(c.step);
        // validate takes its text and position by non-const reference, hence the local copies.
        QString text = c.text;
        int position = text.size();
        EXPECT_EQ(box.validate(text, position), c.expected);
    }
}

TEST(ZDoubleSpinBox, TheGridIgnoresPrefixAndSuffix)
{
    ZDoubleSpinBox box;
    box.setRange(0, 100);
    box.setDecimals(1);
    box.setSingleStep(0.5);
    box.setPrefix(QStringLiteral("x "));
    box.setSuffix(QStringLiteral(" s"));
    box.setFixupWithStep(true);
    EXPECT_EQ(box.pureText(QStringLiteral("x 2.5 s")), "2.5");
    QString accepted = QStringLiteral("x 2.5 s");
    QString refused = QStringLiteral("x 2.4 s");
    int position = 0;
    EXPECT_EQ(box.validate(accepted, position), QValidator::Acceptable);
    EXPECT_EQ(box.validate(refused, position), QValidator::Invalid);
}

TEST(ZDoubleSpinBox, WithoutFixupWithStepAnyValueOfTheDecimalsIsAccepted)
{
    ZDoubleSpinBox box;
    box.setRange(0, 100);
    box.setDecimals(1);
    box.setSingleStep(0.5);
    // 1.3 is off the 0.5 grid and is refused when fixup with step is on; here one decimal is
    // enough to pass.
    QString text = QStringLiteral("1.3");
    int position = 3;
    EXPECT_EQ(box.validate(text, position), QValidator::Acceptable);
}

} // namespace
