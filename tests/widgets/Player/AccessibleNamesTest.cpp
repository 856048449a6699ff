/*
 * Opens the strip on a title with a geometric label and asks Qt's accessibility layer for the name
 * of each button, slider, combo box and spin box below it, so that a control without a name fails
 * with its object name and class.
 */
#include "PlayerPanelFixture.h"

#include "Title/StockPresets.h"
#include "Workspace/PlayerEditWidget.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using namespace PlayerPanelTest;

class PlayerStripNames : public PlayerPanelFixture
{
};

// Every control of the strip, its title pages included, has a name a screen reader reads out.
TEST_F(PlayerStripNames, EveryControlOfTheStripIsNamed)
{
    open(offerWithTitle(stockPreset<Overlay::PresetLabelGeometric>()));
    int controls = 0;
    for (QWidget* const control : strip->findChildren<QWidget*>())
    {
        bool const isControl = qobject_cast<QAbstractButton*>(control) || qobject_cast<QAbstractSlider*>(control) ||
                               qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control);
        // A scroll bar is a QAbstractSlider as well, so it passes the test above and is taken out
        // here.
        if (!isControl || qobject_cast<QScrollBar*>(control) != nullptr)
            continue;
        ++controls;
        QAccessibleInterface* const accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
            << control->objectName().toStdString() << " " << control->metaObject()->className();
    }
    // Without this bound the test would pass on an empty strip, as the loop would have nothing to
    // check.
    EXPECT_GT(controls, 20) << "the pages of both texts and the picture are in the strip";
}

} // namespace
