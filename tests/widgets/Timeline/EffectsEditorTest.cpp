/*
 * Drives the popup that edits a clip's effects through real mouse events on a timeline scene. Each
 * test shows one clip with four effects, clicks the effects mark on it and works on the list and
 * button found in the popup by object name. The outcome is read in three places: the clip's own
 * effect list, the number of change requests for clips, and whether the popup still exists. Events
 * need settling before any of these is read.
 */
#include "TimelineSceneTestSupport.h"

#include "Edit/EffectsEditor.h"
#include "Timeline/EffectsIndicator.h"

#include "Effect/Object.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest/QTest>

#include <memory>

namespace {

using Timeline::Clip;

// The effect ids in list order with repeats kept, so the size of the result is also the number of
// effects.
std::vector<unsigned> kindsOf(Clip const* clip)
{
    std::vector<unsigned> kinds;
    for (Effect::Object const* effect : clip->effects)
        kinds.push_back(effect->id);
    return kinds;
}

class EffectsPopup : public TimelineSceneTest
{
protected:
    // A video clip with a flip, two masks and a picture-in-picture effect, shown at 20 ms a
    // pixel. The marks stand over its picture.
    void showClip()
    {
        Timeline::Object* const document = draft();
        Clip* const edited = video(8000, QStringLiteral("Effects.mp4"));
        QPixmap picture(114, 64);
        picture.fill(Qt::darkCyan);
        edited->preview = keepPicture(picture);
        // Id 32 stands twice with different second numbers, so that removal by kind can be told
        // from removal of a single entry.
        edited->effects = {effect(5, 5, "effect_flip"), effect(32, 1032, "effect_mask"), effect(12, 32769, "effect_pip"),
                           effect(32, 2032, "effect_mask")};
        clip = place(*document, edited, Timeline::VideoTrack, 0, 8000);
        timeline = show(document);
        // The clip of 8000 ms becomes 400 pixels wide, which leaves room for the click 40 pixels
        // into the mark.
        scene->setScaleFactor(20);
        // The clip starts at time 0, so the view has to stand at its left end for the clicks to
        // reach it.
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
        settle();
    }

    // Clicks the clip's effects mark and gives the popup that opens.
    EffectsEditor* openPopup()
    {
        TimelineScene::EffectsIndicator* indicator = nullptr;
        for (QGraphicsItem* child : itemOf(clip)->childItems())
        {
            if (auto* const found = dynamic_cast<TimelineScene::EffectsIndicator*>(child))
                indicator = found;
        }
        // Without a visible mark there is nothing to click; the callers assert on the null.
        if (!indicator || !indicator->isVisible())
            return nullptr;
        // Kept by value, so that press and release hit the same point whatever the press does to
        // the indicator.
        QPointF const mark = indicator->scenePos();
        press(mark + QPointF(40, 4));
        release(mark + QPointF(40, 4));
        settle();
        // Null as well when no popup is open or the open one is of another class.
        return qobject_cast<EffectsEditor*>(QApplication::activePopupWidget());
    }

    Clip const* clip = nullptr;
    Timeline::Object const* timeline = nullptr;
    ChangeRequests<Timeline::Clip> changes;
};

// The popup lists the effects of the mark (the picture-in-picture one is the overlay track's)
// and offers Remove only while something is selected.
TEST_F(EffectsPopup, OpensOverTheEffectsOfTheClip)
{
    showClip();
    EffectsEditor* const popup = openPopup();
    ASSERT_NE(popup, nullptr);
    auto* const list = popup->findChild<QListWidget*>(QStringLiteral("effectList"));
    auto* const remove = popup->findChild<QPushButton*>(QStringLiteral("removeButton"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(popup->size(), QSize(194, 140));
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::Popup));
    // Of the four effects the list holds flip, mask and mask; rows 1 and 2 are therefore the two
    // masks.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("effect_flip"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("effect_mask"));
    EXPECT_FALSE(remove->isEnabled());
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    EXPECT_TRUE(remove->isEnabled());
    list->clearSelection();
    EXPECT_FALSE(remove->isEnabled());
    popup->close();
}

// Removing one mask removes its kind, both masks, from the clip's whole list, in one change;
// the popup goes.
TEST_F(EffectsPopup, RemovesEveryEffectOfTheSelectedKinds)
{
    showClip();
    EffectsEditor* const popup = openPopup();
    ASSERT_NE(popup, nullptr);
    // Turns null when the popup is deleted, so the later check tells deletion from mere hiding.
    QPointer<EffectsEditor> const watched(popup);
    auto* const list = popup->findChild<QListWidget*>(QStringLiteral("effectList"));
    list->item(1)->setSelected(true);
    // Counted from here, because setting up the scene may already have made requests.
    int const before = changes.count;
    QTest::mouseClick(popup->findChild<QPushButton*>(QStringLiteral("removeButton")), Qt::LeftButton);
    settle();
    EXPECT_EQ(changes.count, before + 1);
    EXPECT_EQ(watched, nullptr);
    // Read through the same clip pointer as before: the change has to arrive in that object. Of
    // the ids 5, 32, 12, 32 it leaves 5 and 12.
    std::vector<unsigned> const kinds = kindsOf(clip);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 32u), 0);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 5u), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 12u), 1);
}

TEST_F(EffectsPopup, ClosesWithoutChangeOnAClickOutside)
{
    showClip();
    EffectsEditor* const popup = openPopup();
    ASSERT_NE(popup, nullptr);
    QPointer<EffectsEditor> const watched(popup);
    // Something is selected on purpose: a close that applied the selection would show up as a
    // change.
    popup->findChild<QListWidget*>(QStringLiteral("effectList"))->item(0)->setSelected(true);
    int const before = changes.count;
    // The point is in the popup's own coordinates, so the negative values lie above and to the
    // left of it.
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, QPoint(-40, -40));
    settle();
    EXPECT_EQ(watched, nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(changes.count, before);
    EXPECT_EQ(kindsOf(clip).size(), 4u);
}

// A clip that leaves the document takes its popup with it, at once; nothing is written to it.
TEST_F(EffectsPopup, ClosesWhenItsClipLeavesTheDocument)
{
    showClip();
    EffectsEditor* const popup = openPopup();
    ASSERT_NE(popup, nullptr);
    QPointer<EffectsEditor> const watched(popup);
    popup->findChild<QListWidget*>(QStringLiteral("effectList"))->item(0)->setSelected(true);
    int const before = changes.count;
    // The removal is a change of the timeline object, not of the clip, so the count of clip
    // changes has to stay where it was.
    owner.change(timeline, [this](Timeline::Object& copy) { copy.removeClip(clip); });
    settle();
    EXPECT_EQ(watched, nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(changes.count, before);
}

} // namespace
