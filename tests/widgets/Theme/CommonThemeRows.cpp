/*
 * Supplies the basic controls to two parameterized suites. The property row names the groove
 * properties of a slider, while each look row pairs a function that builds a widget in its first
 * state with one that changes it, mostly by giving a style property a new value. The rows hold
 * functions and not widgets, so filling the tables creates no widget.
 */
#include "ThemeTest.h"

#include "Widgets/ZCustomSlider.h"
#include "Widgets/ZSlider.h"
#include "Widgets/ZSliderButton.h"
#include "Widgets/ZSpinBox.h"

#include <QFrame>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

namespace {

QWidget* spinBox()
{
    auto* box = new ZSpinBox;
    box->setValue(42);
    return styled(box, {}, {{"styleHint", "normal"}});
}

QWidget* timeEdit()
{
    auto* edit = new QTimeEdit(QTime(0, 0, 4));
    edit->setDisplayFormat(QStringLiteral("hh:mm:ss.zzz"));
    return styled(edit, {}, {{"styleHint", "normal"}});
}

QWidget* slider()
{
    auto* control = new ZCustomSlider;
    control->setOrientation(Qt::Horizontal);
    control->setRange(0, 100);
    // Halfway along the range of 0 to 100, so the groove has a part on either side of the handle.
    control->setValue(50);
    return styled(control, {}, {{"styleHint", "normal"}});
}

QWidget* pushButton(char const* hint)
{
    return styled(new QPushButton(QStringLiteral("Export")), {}, {{"styleHint", hint}});
}

QWidget* toolButton(char const* property, char const* value)
{
    return styled(new QToolButton, {}, {{property, value}});
}

QWidget* loudVolumeButton()
{
    auto* button = new ZSliderButton;
    // Starts at 100 so that the row's change to 0 is a real change of value.
    button->setValue(100);
    return button;
}

QWidget* delimiter()
{
    auto* line = new QFrame;
    // The line starts without a styleTag; the row adds it as its change.
    line->setFrameShape(QFrame::VLine);
    return line;
}

auto restyled(char const* name, char const* value)
{
    // The lambda copies the two pointers, not the text, and runs long after this call returns, so
    // pass string literals or other text that outlives the tests.
    return [name, value](QWidget* widget) { restyle(widget, name, value); };
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Common, ThemePropertyTest,
    ::testing::ValuesIn(std::vector<ThemePropertyRow>{
        {"ZSliderGrooves", [] { return new ZSlider; },
         {"grooveOffset", "grooveEmptyStyle", "grooveNormalStyle", "grooveSelectedStyle", "grooveBorderStyle"}},
    }),
    ThemeRowName());

// Other files instantiate ThemeLookTest too, so each needs its own prefix, here Common, to keep
// the test names apart.
INSTANTIATE_TEST_SUITE_P(Common, ThemeLookTest,
    ::testing::ValuesIn(std::vector<ThemeLookRow>{
        {"SpinBoxOfMixedValues", spinBox, restyled("styleHint", "undefined")},
        {"TimeEditOfMixedValues", timeEdit, restyled("styleHint", "undefined")},
        {"SliderOfMixedValues", slider, restyled("styleHint", "undefined")},
        {"ButtonAskingForAttention", [] { return pushButton("normal"); }, restyled("styleHint", "active")},
        {"ButtonFinishingTheJob", [] { return pushButton(""); }, restyled("styleHint", "activeButton")},
        {"PlayButtonWhilePlaying", [] { return toolButton("action", "play"); }, restyled("action", "stop")},
        {"ButtonThatCloses", [] { return toolButton("styleHint", "down"); }, restyled("styleHint", "up")},
        {"Delimiter", delimiter, restyled("styleTag", "verticalDelimiter")},
        {"VolumeButtonSilenced", loudVolumeButton,
         [](QWidget* widget) { static_cast<ZSliderButton*>(widget)->setValue(0); }},
    }),
    ThemeRowName());
