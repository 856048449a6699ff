/*
 * Exercises ZComboBox in windows that are really shown: the wheel, the painted text, the tool tip,
 * and the size and place of its popups. What the box shows is checked by comparing images of it,
 * so no text has to be read from pixels. Signal spies make sure that setting a property to the
 * value it already has signals nothing. Tests that need a known size and place use ComboWindow,
 * and the wheel test builds its own scroll area.
 */
#include "Widgets/AdvancedComboView.h"
#include "Widgets/ZComboBox.h"

#include "WidgetTestSupport.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QString const wideItem = QStringLiteral("An item far too wide for the little box it sits in");

// A combo box 120 pixels wide in a shown window at (100, 300) of the screen.
class ComboWindow
{
public:
    ComboWindow()
    {
        combo = new ZComboBox(&window);
        combo->addItems({QStringLiteral("One"), QStringLiteral("Two"), wideItem});
        combo->setGeometry(0, 0, 120, 24);
        window.setGeometry(100, 300, 200, 60);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Closes a popup that a test left open while the box and its window still exist.
    ~ComboWindow() { combo->hidePopup(); }

    QWidget window;
    // Owned by window, its parent, which deletes it.
    ZComboBox* combo;
};

TEST(ZComboBox, WithTheWheelOffAnEnclosingScrollAreaScrollsAndTheItemStays)
{
    QScrollArea area;
    auto* content = new QWidget;
    // Much taller than the area of 200 pixels below, so there is something to scroll.
    content->setFixedSize(200, 1000);
    auto* combo = new ZComboBox(content);
    combo->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    combo->setGeometry(10, 10, 120, 24);
    area.setWidget(content);
    area.resize(240, 200);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

    // A delta of -120 is one usual wheel step downwards, which moves the box from item 0 to item
    // 1. The area must not scroll as well.
    sendWheel(combo, QPoint(0, -120));
    EXPECT_EQ(combo->currentIndex(), 1); // on, the wheel changes the item
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);

    QSignalSpy changed(combo, &ZComboBox::mouseWheelEnabledChanged);
    combo->setMouseWheelEnabled(false);
    // The second call changes nothing and must not signal again.
    combo->setMouseWheelEnabled(false);
    EXPECT_EQ(changed.count(), 1);
    // The box now leaves the event to its parents, so the item stays at 1 and the scroll area
    // moves instead.
    sendWheel(combo, QPoint(0, -120));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
}

TEST(ZComboBox, ADisplayTextIsShownWhateverTheItemAndSetsTheMinimumWidth)
{
    ComboWindow view;
    QSignalSpy changed(view.combo, &ZComboBox::displayTextChanged);
    view.combo->setDisplayText(QStringLiteral("Shown"));
    view.combo->setDisplayText(QStringLiteral("Shown"));
    EXPECT_EQ(changed.count(), 1);

    view.combo->setCurrentIndex(0);
    QImage const atFirst = picture(*view.combo);
    view.combo->setCurrentIndex(2);
    QImage const atWide = picture(*view.combo);
    // Items 0 and 2 have different texts, so equal images mean that neither of them was painted.
    EXPECT_EQ(atFirst, atWide);
    EXPECT_TRUE(view.combo->toolTip().isEmpty()); // the display text leaves the tip alone

    // An empty display text switches the feature off. The new item 3 has the same words, so
    // painting it the normal way must give the same image as the display text did.
    view.combo->setDisplayText(QString());
    view.combo->addItem(QStringLiteral("Shown"));
    view.combo->setCurrentIndex(3);
    EXPECT_EQ(picture(*view.combo), atFirst);

    view.combo->setDisplayText(QStringLiteral("A display text much longer than any"));
    int const longMinimum = view.combo->minimumSizeHint().width();
    view.combo->setDisplayText(QStringLiteral("Short"));
    int const shortMinimum = view.combo->minimumSizeHint().width();
    QFontMetrics const metrics(view.combo->font());
    // Only the difference is compared: frame and arrow depend on the style, but they add the same
    // width to both hints and cancel out.
    EXPECT_EQ(longMinimum - shortMinimum,
              metrics.horizontalAdvance(QStringLiteral("A display text much longer than any")) - metrics.horizontalAdvance(QStringLiteral("Short")));
}

TEST(ZComboBox, ALongItemIsElidedWithItsTextAsToolTipAndAShortOneIsNot)
{
    ComboWindow view;
    view.combo->setCurrentIndex(2);
    // The image itself is not needed. Taking it paints the box, so the tip is read after a paint
    // with the new item.
    picture(*view.combo);
    EXPECT_EQ(view.combo->toolTip(), wideItem);

    view.combo->setCurrentIndex(0);
    picture(*view.combo);
    // The tip of the long item must be gone, not merely left unset.
    EXPECT_TRUE(view.combo->toolTip().isEmpty());
}

// The standard popup here is already as wide as its widest item; a wide list keeps that as its
// minimum, and a narrow one may be made narrower and elides.
TEST(ZComboBox, TheWidePopupFitsItsWidestItemAndWithoutItItemsElide)
{
    ComboWindow view;
    auto* wideList = dynamic_cast<AdvancedComboView*>(view.combo->view());
    ASSERT_NE(wideList, nullptr);
    EXPECT_EQ(wideList->textElideMode(), Qt::ElideNone);
    view.combo->showPopup();
    // Lets pending layout and resize events run before the popup is measured.
    QApplication::processEvents();
    EXPECT_GE(wideList->minimumWidth(), wideList->sizeHintForColumn(0));
    EXPECT_GE(wideList->width(), wideList->sizeHintForColumn(0));
    // The box is 120 pixels wide, so the list has to grow beyond it to fit the long item.
    EXPECT_GT(wideList->width(), view.combo->width());
    view.combo->hidePopup();

    QSignalSpy changed(view.combo, &ZComboBox::widePopupEnabledChanged);
    view.combo->setWidePopupEnabled(false);
    view.combo->setWidePopupEnabled(false);
    EXPECT_EQ(changed.count(), 1);
    // Fetched again, so the check holds whether or not the switch gave the box another view.
    auto* narrowList = dynamic_cast<AdvancedComboView*>(view.combo->view());
    ASSERT_NE(narrowList, nullptr);
    EXPECT_EQ(narrowList->textElideMode(), Qt::ElideRight);
    view.combo->showPopup();
    QApplication::processEvents();
    EXPECT_EQ(narrowList->minimumWidth(), 0);
}

TEST(ZComboBox, ACustomPopupOpensAboveWhenThereIsRoomAndBelowOtherwise)
{
    ComboWindow view;
    QWidget popup(nullptr, Qt::Popup);
    view.combo->setCustomPopup(&popup);
    QPoint const corner = view.combo->mapToGlobal(QPoint(0, 0));

    popup.resize(150, 100);
    view.combo->showPopup();
    EXPECT_TRUE(popup.isVisible());
    // The box is about 300 pixels below the top of the screen, so a popup 100 high fits above it
    // and its lower edge touches the box.
    EXPECT_EQ(popup.pos(), QPoint(corner.x(), corner.y() - 100));
    view.combo->hidePopup();
    EXPECT_FALSE(popup.isVisible());

    // Fifty pixels taller than the room above the box, so its top would be off the screen and it
    // has to open below.
    popup.resize(150, corner.y() + 50);
    view.combo->showPopup();
    EXPECT_EQ(popup.pos(), QPoint(corner.x(), corner.y() + view.combo->height()));
    view.combo->hidePopup();
}

} // namespace
