/*
 * Drives two colour buttons with simulated clicks and keys in real windows and reads back their
 * signals, colours and grabbed pixels. The picking tests build a PickerWindow, start picking on a
 * target, end it with some input, and compare the signal counts with the presses and releases that
 * the target itself received. A colour dialog does not block the test: it is looked up as a
 * visible child of its picker, given a colour and then accepted or rejected by code.
 */
#include "Zanvel/Gui/AdvancedColorPicker.h"
#include "Zanvel/Gui/WidgetColorPickerButton.h"

#include <QColorDialog>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Zanvel::Gui::AdvancedColorPicker;
using Zanvel::Gui::WidgetColorPickerButton;

namespace {

QColor const red(200, 30, 40);
QColor const blue(20, 60, 220);
QColor const green(30, 170, 60);
// The colour a picker is given before a test acts on it; it differs from the painted ones, so an
// unwanted pick cannot go unnoticed.
QColor const shown(90, 90, 90);

// Red on its left half, blue on its right half; counts the presses and releases that reach it.
class TwoColors : public QWidget
{
public:
    explicit TwoColors(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(120, 60);
    }

    int presses = 0;
    int releases = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width() / 2, height()), red);
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), blue);
    }
    // Neither handler calls the base class, which would ignore the event and pass it on to the
    // parent.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

// The colour dialog that a picker has open, null when none.
QColorDialog* openDialog(QWidget* picker)
{
    // A closed dialog can still be a child of the picker, so being found is not enough: it must be
    // visible.
    for (QColorDialog* dialog : picker->findChildren<QColorDialog*>(QStringLiteral("colorDialog")))
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

// A window with the picker, two targets (a plain widget and a graphics view over a green scene,
// as the player's edit scene is shown) and a button elsewhere.
struct PickerWindow
{
    // The order of the members matters: the window comes before the children it owns, the scene
    // before the view that shows it, and the picker before the spies that connect to it. The plain
    // pointers are deleted with the window.
    QWidget window;
    WidgetColorPickerButton* picker = new WidgetColorPickerButton(&window);
    TwoColors* twoColors = new TwoColors(&window);
    QGraphicsScene scene{0, 0, 160, 90};
    QGraphicsView* view = new QGraphicsView(&scene, &window);
    QPushButton* elsewhere = new QPushButton(QStringLiteral("Elsewhere"), &window);
    QSignalSpy started{picker, &WidgetColorPickerButton::pickingStarted};
    QSignalSpy finished{picker, &WidgetColorPickerButton::pickingFinished};
    QSignalSpy picked{picker, &WidgetColorPickerButton::colorChanged};

    PickerWindow()
    {
        // The scene has no items, so this brush is what the view shows at any point of the scene.
        scene.setBackgroundBrush(green);
        view->setFixedSize(180, 110);
        auto* layout = new QHBoxLayout(&window);
        for (QWidget* widget : {static_cast<QWidget*>(picker), static_cast<QWidget*>(twoColors),
                                static_cast<QWidget*>(view), static_cast<QWidget*>(elsewhere)})
            layout->addWidget(widget);
        picker->setColor(shown);
        window.show();
        // A constructor cannot use the ASSERT macros, as they return from the function; a window
        // that is not exposed is reported here and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void pickOn(QWidget* target)
    {
        // The target must be set first: startPicking does nothing without one.
        picker->setTargetWidget(target);
        picker->startPicking();
        // A failure here leaves only this helper; the calling test continues.
        ASSERT_TRUE(picker->isPicking());
    }
};

TEST(WidgetColorPickerButton, aClickOnTheTargetPicksTheColourItShows)
{
    struct Case
    {
        char const* what;
        bool onView;
        // In the coordinates of the target. The plain widget is 120 wide and changes colour at x =
        // 60, so x = 20 lies on red and x = 100 on blue.
        QPoint point;
        QColor color;
    };
    Case const cases[] = {
        {"left half of a plain widget", false, {20, 30}, red},
        {"right half of a plain widget", false, {100, 30}, blue},
        {"the scene under a graphics view", true, {90, 55}, green},
    };
    for (Case const& c : cases) {
        // A new window for each case starts the counts of spies and presses at zero.
        PickerWindow w;
        QWidget* target = c.onView ? static_cast<QWidget*>(w.view) : w.twoColors;
        w.pickOn(target);
        // A graphics view gets its mouse events through its viewport, so the click goes there. The
        // point is mapped because the view's frame shifts the viewport: a frame one pixel wide
        // would turn (90, 55) into (89, 54).
        QWidget* clicked = c.onView ? w.view->viewport() : target;
        QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->mapFrom(target, c.point));

        ASSERT_EQ(w.picked.count(), 1) << c.what;
        // The first index takes the emission, the second its argument.
        EXPECT_EQ(w.picked.at(0).at(0).value<QColor>(), c.color) << c.what;
        EXPECT_EQ(w.picker->color(), c.color) << c.what;
        EXPECT_EQ(w.started.count(), 1) << c.what;
        EXPECT_EQ(w.finished.count(), 1) << c.what;
        EXPECT_FALSE(w.picker->isPicking()) << c.what;
        EXPECT_FALSE(w.picker->isChecked()) << c.what;
        EXPECT_EQ(w.twoColors->presses + w.twoColors->releases, 0)
            << c.what << ": the picking click does not reach the target";
    }
}

TEST(WidgetColorPickerButton, escapeAndOtherClicksEndThePickingWithNothingChanged)
{
    struct Case
    {
        char const* what;
        // The input that should end the picking; it runs once picking has begun.
        std::function<void(PickerWindow&)> end;
        // True only for the left click on the other button: that click ends the picking and still
        // does its usual work there.
        bool elsewhereClicked;
    };
    Case const cases[] = {
        {"Escape", [](PickerWindow& w) { QTest::keyClick(w.elsewhere, Qt::Key_Escape); }, false},
        {"a right click on the target",
         [](PickerWindow& w) { QTest::mouseClick(w.twoColors, Qt::RightButton, {}, QPoint(20, 30)); }, false},
        {"a right click elsewhere", [](PickerWindow& w) { QTest::mouseClick(w.elsewhere, Qt::RightButton); }, false},
        {"a middle click on the target",
         [](PickerWindow& w) { QTest::mouseClick(w.twoColors, Qt::MiddleButton, {}, QPoint(20, 30)); }, false},
        {"a click on the picker itself", [](PickerWindow& w) { QTest::mouseClick(w.picker, Qt::LeftButton); }, false},
        {"a click elsewhere", [](PickerWindow& w) { QTest::mouseClick(w.elsewhere, Qt::LeftButton); }, true},
    };
    for (Case const& c : cases) {
        PickerWindow w;
        QSignalSpy elsewhereClicks(w.elsewhere, &QPushButton::clicked);
        w.pickOn(w.twoColors);
        c.end(w);

        EXPECT_EQ(w.finished.count(), 1) << c.what;
        EXPECT_FALSE(w.picker->isPicking()) << c.what;
        EXPECT_EQ(w.picked.count(), 0) << c.what;
        EXPECT_EQ(w.picker->color(), shown) << c.what;
        // The right and middle clicks on the target end the picking without being delivered to it.
        EXPECT_EQ(w.twoColors->presses + w.twoColors->releases, 0) << c.what;
        EXPECT_EQ(elsewhereClicks.count(), c.elsewhereClicked ? 1 : 0) << c.what;

        // An ordinary click is one press and one release, hence the sum of 2. It would stay 0 if
        // the picker still held back the target's mouse events, and a pick would be counted if
        // picking had not really ended.
        QTest::mouseClick(w.twoColors, Qt::LeftButton, {}, QPoint(20, 30));
        EXPECT_EQ(w.twoColors->presses + w.twoColors->releases, 2)
            << c.what << ": after picking, clicks reach the target again";
        EXPECT_EQ(w.picked.count(), 0) << c.what;
    }
}

// Goes through three states with one window: without a target a click opens the dialog, with a
// target the same click starts picking, and the menu entry opens the dialog even then.
TEST(WidgetColorPickerButton, itsClickPicksOnTheTargetOrOpensTheDialogWithoutOne)
{
    PickerWindow w;
    w.picker->startPicking();
    EXPECT_EQ(w.started.count(), 0) << "no target, no picking";

    QTest::mouseClick(w.picker, Qt::LeftButton, {}, QPoint(4, w.picker->height() / 2));
    EXPECT_FALSE(w.picker->isPicking());
    EXPECT_FALSE(w.picker->isChecked());
    QColorDialog* dialog = openDialog(w.picker);
    ASSERT_NE(dialog, nullptr);
    // Colours from this picker have no opacity to choose, unlike those of the other picker when
    // its property allows it.
    EXPECT_FALSE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    dialog->setCurrentColor(blue);
    dialog->accept();
    ASSERT_EQ(w.picked.count(), 1);
    EXPECT_EQ(w.picked.at(0).at(0).value<QColor>(), blue);

    w.picker->setTargetWidget(w.twoColors);
    QTest::mouseClick(w.picker, Qt::LeftButton, {}, QPoint(4, w.picker->height() / 2));
    EXPECT_TRUE(w.picker->isPicking());
    EXPECT_TRUE(w.picker->isChecked());
    EXPECT_EQ(w.started.count(), 1);

    w.picker->stopPicking();
    // Deletions asked for with deleteLater wait for an event loop. They are carried out here, so
    // that a closed dialog waiting for its deletion is gone before the menu opens the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Checked before first(), which must not be called on an empty list.
    ASSERT_EQ(w.picker->menu()->actions().size(), 1);
    w.picker->menu()->actions().first()->trigger();
    EXPECT_NE(openDialog(w.picker), nullptr) << "the menu offers the colour dialog with a target too";
    EXPECT_FALSE(w.picker->isPicking());
}

TEST(WidgetColorPickerButton, aTargetThatGoesAwayEndsThePicking)
{
    PickerWindow w;
    w.pickOn(w.twoColors);
    // Deleting a child takes it out of its parent, so the window does not delete it again. No
    // events are run before the checks below, so the picker has to end the picking during the
    // deletion itself.
    delete w.twoColors;
    EXPECT_EQ(w.finished.count(), 1);
    EXPECT_FALSE(w.picker->isPicking());
    // The picker must not keep a pointer to the deleted widget.
    EXPECT_EQ(w.picker->targetWidget(), nullptr);
    QTest::mouseClick(w.elsewhere, Qt::LeftButton);
    EXPECT_EQ(w.picked.count(), 0);
}

TEST(AdvancedColorPicker, theDialogGivesTheChosenColourWithOrWithoutOpacity)
{
    QColor const translucent(10, 20, 30, 128);
    struct Case
    {
        bool opacity;
        // With opacity the alpha of 128 is kept; without it the same red, green and blue come back
        // fully opaque, with an alpha of 255.
        QColor expected;
    };
    for (Case const& c : {Case{true, translucent}, Case{false, QColor(10, 20, 30)}}) {
        QWidget window;
        auto* picker = new AdvancedColorPicker(&window);
        picker->setProperty("text", QString());
        // A property is set by its name here, and Qt takes an unknown name as a new dynamic
        // property without any failure. A wrong name would show only in the test of the dialog's
        // alpha option below.
        picker->setProperty("opacityAdjustmentAvailable", c.opacity);
        picker->setColor(shown);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QSignalSpy changes(picker, &AdvancedColorPicker::changedColor);

        QTest::mouseClick(picker, Qt::LeftButton);
        QColorDialog* dialog = openDialog(picker);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->currentColor(), shown);
        EXPECT_EQ(dialog->testOption(QColorDialog::ShowAlphaChannel), c.opacity);
        dialog->setCurrentColor(translucent);
        dialog->reject();
        EXPECT_EQ(changes.count(), 0) << "a cancelled dialog changes nothing";
        EXPECT_EQ(picker->color(), shown);

        QTest::mouseClick(picker, Qt::LeftButton);
        // Looked up again, as the second click need not bring back the dialog that was rejected.
        dialog = openDialog(picker);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(translucent);
        dialog->accept();
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes.at(0).at(0).value<QColor>(), c.expected);
        EXPECT_EQ(picker->color(), c.expected);
    }
}

TEST(ColorPickers, showTheirColourAndAreNamedByTheirToolTip)
{
    QWidget window;
    auto* advanced = new AdvancedColorPicker(&window);
    auto* widgetPicker = new WidgetColorPickerButton(&window);
    // Fixed places without a layout: the buttons cover x = 0 to 39 and 50 to 89, so neither can
    // add to the other's count of red pixels.
    advanced->setGeometry(0, 0, 40, 30);
    widgetPicker->setGeometry(50, 0, 40, 30);
    window.resize(100, 30);
    for (Zanvel::Gui::ColorButton* button : {static_cast<Zanvel::Gui::ColorButton*>(advanced),
                                             static_cast<Zanvel::Gui::ColorButton*>(widgetPicker)}) {
        button->setIconSize(QSize(16, 16));
        button->setColor(red);
        EXPECT_FALSE(button->accessibleName().isEmpty());
        EXPECT_EQ(button->accessibleName(), button->toolTip());
    }
    // A tool tip set later must carry over to the accessible name, not just the first one.
    advanced->setToolTip(QStringLiteral("Font color"));
    EXPECT_EQ(advanced->accessibleName(), QStringLiteral("Font color")) << "a form's tool tip names the button";

    // grab() draws the window without its being shown. The loops below use widget coordinates as
    // pixel positions, which fits a device pixel ratio of 1.
    QImage const picture = window.grab().toImage();
    for (QWidget* button : {static_cast<QWidget*>(advanced), static_cast<QWidget*>(widgetPicker)}) {
        int reds = 0;
        for (int y = button->y(); y < button->y() + button->height(); ++y)
            for (int x = button->x(); x < button->x() + button->width(); ++x)
                reds += picture.pixelColor(x, y) == red;
        // An icon of 16 by 16 has 256 pixels; 196 of them must be exactly red, which leaves room
        // for a border one pixel wide on every side.
        EXPECT_GE(reds, 14 * 14) << "the swatch shows the colour at the icon size";
    }
}

} // namespace
