/*
 * Drives a shown slide sorter with synthetic mouse, key and drop events and checks what becomes of
 * the slideshow's slide list and of the items in the scene. The fixture creates a slideshow
 * through the client, hands it to the widget and fixes the viewport's width, since the tests
 * compare exact pixel positions. A test acts on the view, then reads both the slideshow and the
 * items back. Much of the outcome arrives through the event loop, so tests wait or pump before
 * they look. A slide index means the slideshow's current order, so after a move or a removal it
 * may name another slide.
 */
#include "WizardTestSupport.h"

#include "ButtonItem.h"
#include "SlideCollectionScene.h"
#include "SlideCollectionView.h"
#include "SlideCollectionWidget.h"
#include "SlideItem.h"

#include "TestWaits.h"

#include "Dialogs/ExtensionGroups.h"
#include "Slideshow/Object.h"
#include "Slideshow/Slide.h"
#include "Timeline/Sticky/StickyGrid.h"
#include "Types/String.h"

#include <QDir>
#include <QFile>
#include <QGraphicsRectItem>
#include <QMimeData>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts the changes of a slideshow's slide list and of its slides' angles, as its owner
// announces them.
class SlideshowChanges : public Slideshow::View
{
public:
    // Agent is a virtual base, so this most derived class has to initialise it itself. Both
    // counters are zero before observing starts, because their initialisers run ahead of the
    // constructor's body.
    explicit SlideshowChanges(Slideshow::Object const* slideshow)
        : Message::Details::Agent("SlideshowChanges")
    {
        slideshowObserve(slideshow);
    }

    int orders = 0;
    int rotations = 0;

protected:
    void slideshowChanged(Slideshow::Object const* now, Slideshow::Object const* before) override
    {
        // A list that starts from empty or becomes empty is not counted, so the first photos and
        // the removal of the last ones leave the counter alone. Adding to or removing from a list
        // that keeps slides does count, not just reordering.
        if (now->slides != before->slides && !before->slides.empty() && !now->slides.empty())
            ++orders;
    }

    void slideChanged(Slideshow::Slide const* now, Slideshow::Slide const* before) override
    {
        // Called for one slide at a time, so turning two slides at once counts as two.
        if (now->angle != before->angle)
            ++rotations;
    }
};

// A slide without a name gives a null string rather than being skipped, so positions in the result
// match positions in the slideshow.
QStringList photoNames(Slideshow::Object const* slideshow)
{
    QStringList names;
    for (Slideshow::Slide const* slide : slideshow->slides)
        names.append(slide->name ? QString(*slide->name) : QString());
    return names;
}

QSet<QString> picturePatterns()
{
    // The list is held in a local so that both iterators come from the same object; two calls
    // would give iterators into two different temporaries.
    QStringList const patterns = Filesystem::pictureExtensions();
    return QSet<QString>(patterns.cbegin(), patterns.cend());
}

// A shown sorter of one slideshow, its viewport 700 pixels wide: four slides a row.
class SlideSorter : public WizardWorld
{
protected:
    SlideSorter()
    {
        sorter.setSupportedFileExtensions(picturePatterns());
        sorter.setSlideshow(slideshow);
        view = sorter.findChild<SlideCollectionView*>("slideCollection");
        sorter.show();
        // The frame is what the view is wider than its viewport. Adding it to the wanted size
        // leaves 700 x 420 pixels for the slides themselves, whatever the style draws around them.
        int const frame = view->width() - view->viewport()->width();
        sorter.resize(700 + frame, 420 + frame);
        // EXPECT and not ASSERT, because a fatal assertion returns a value and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&sorter));
        pumpAWhile();
    }

    ~SlideSorter() override
    {
        // This body runs before the members are destroyed, so the sorter is still alive when its
        // slideshow is removed.
        client.removeSlideshow(slideshow);
    }

    // Adds the photos and waits until their thumbnails are laid out.
    void addPhotos(QStringList const& names)
    {
        QStringList paths;
        for (QString const& name : names)
            paths.append(media(name.toStdString()));
        // Taken before the files are added, because the wait is for the total: with three slides
        // present and two names given it waits for five. A failed wait leaves only this helper,
        // not the test that called it.
        std::size_t const before = slideshow->slides.size();
        sorter.addFiles(paths);
        ASSERT_TRUE(waitForSlides(slideshow, before + names.size()));
        pumpAWhile();
    }

    void addFivePhotos()
    {
        addPhotos({"slide_1.png", "slide_2.png", "slide_3.png", "slide_4.png", "slide_5.png"});
    }

    SlideCollectionScene* scene() const
    {
        return sorter.scene();
    }

    SlideCollectionScene::SlideItem* item(int index) const
    {
        // Looks the slide up in the slideshow as it is now. A test that must follow one slide
        // through a move has to keep the item pointer instead of asking for the same index again.
        return scene()->itemOf(slideshow->slides.at(index));
    }

    QPoint centreOf(int index) const
    {
        // The point is in the middle of the slide's 160 pixels of width and inside its picture. It
        // follows the item's present position, so ask for it after the layout has settled.
        return Gesture::viewPoint(view, item(index), QPointF(80, 30));
    }

    // Declared ahead of the sorter and so created first and destroyed last. The pointer is to
    // const: tests read through it, and changes go through the client or the widget.
    Slideshow::Object const* const slideshow = client.addSlideshow();
    SlideCollectionWidget sorter;
    SlideCollectionView* view = nullptr;
};

// With slides of 160 x 90, gaps of 10 and a margin of 10, four columns need 690 pixels and fit
// into 700. The fifth slide starts the second row at y = 10 + 90 + 10 = 110.
TEST_F(SlideSorter, SlidesFlowInRowsOfTheViewportsWidthAndTheInvitationShowsOnlyWhenEmpty)
{
    // Searches the scene anew at each call and takes the first pixmap item. The cast at the end
    // gives both return statements the same type, which the lambda's deduced return type requires.
    auto invitation = [this] {
        for (QGraphicsItem* item : scene()->items())
        {
            if (dynamic_cast<QGraphicsPixmapItem*>(item))
                return item;
        }
        return static_cast<QGraphicsItem*>(nullptr);
    };
    view->setInvitationPixmap(QPixmap(200, 100));
    // One pixel more makes the viewport 421 high, so the middle checked below is 421 / 2 = 210.5,
    // and across it is 700 / 2 = 350.
    view->resize(view->size() + QSize(0, 1));
    pumpAWhile();
    ASSERT_NE(invitation(), nullptr);
    EXPECT_TRUE(invitation()->isVisible());
    EXPECT_EQ(invitation()->sceneBoundingRect().center(), QPointF(350, 210.5));

    addFivePhotos();
    EXPECT_FALSE(invitation()->isVisible());
    std::vector<QPointF> const expected = {{10, 10}, {180, 10}, {350, 10}, {520, 10}, {10, 110}};
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(item(index)->pos(), expected[index]) << "slide " << index;

    // Narrower by a pixel than four columns need (10 + 4 x 160 + 3 x 10 + 10): three a row.
    int const frame = view->width() - view->viewport()->width();
    sorter.resize(689 + frame, sorter.height());
    pumpAWhile();
    EXPECT_EQ(item(3)->pos(), QPointF(10, 110));

    // Emptying the sorter through the selection has to bring the invitation back, so it must be
    // hidden while slides are there and not thrown away.
    scene()->selectAll();
    scene()->removeSelected();
    pumpAWhile();
    EXPECT_TRUE(slideshow->slides.empty());
    EXPECT_TRUE(invitation()->isVisible());
}

// A slide dragged to another place sends one change whose order is the grid's; the items come
// to rest at z 0 and stay where the drop put them when the owner's answer arrives.
TEST_F(SlideSorter, DraggingASlideReordersTheSlideshowInOneChange)
{
    addFivePhotos();
    SlideshowChanges changes(slideshow);
    // Kept as a pointer because after the drop item(0) is the slide that used to be second.
    SlideCollectionScene::SlideItem* const first = item(0);
    // The drop point is 60 pixels right of the third slide's middle, at x = 350 + 80 + 60 = 490
    // and still inside that slide, which ends at 510. The dragged slide therefore ends up at index
    // 2, with the second and third moved up by one.
    Gesture::drag(view, centreOf(0), centreOf(2) + QPoint(60, 0));
    pumpAWhile();
    EXPECT_EQ(changes.orders, 1);
    EXPECT_EQ(photoNames(slideshow),
              (QStringList{"slide_2.png", "slide_3.png", "slide_1.png", "slide_4.png", "slide_5.png"}));
    EXPECT_EQ(first->zValue(), 0);
    // Copied into a list so that it can be indexed. value() gives null past the end, so a grid
    // with too few items fails the comparison instead of reading out of bounds.
    QList<QGraphicsItem*> const order(scene()->slideGrid()->begin(), scene()->slideGrid()->end());
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(order.value(index), item(index)) << index;
    EXPECT_EQ(first->pos(), QPointF(350, 10));
}

// Three selected slides are raised in grid order while they travel, above one cell of
// placeholder, and land together.
TEST_F(SlideSorter, ASelectionTravelsRaisedAboveOneCellAndLandsTogether)
{
    addFivePhotos();
    // The plain click starts a new selection and the Ctrl clicks add to it. The fourth slide is
    // taken and the third left out, so the selection has a gap that the drag must close.
    Gesture::click(view, centreOf(0));
    Gesture::click(view, centreOf(1), Qt::ControlModifier);
    Gesture::click(view, centreOf(3), Qt::ControlModifier);
    ASSERT_EQ(scene()->selectedSlides().size(), 3);

    QPoint const from = centreOf(1);
    QPoint const to = centreOf(3);
    // The drag is spelled out by hand because the checks below look at the state in mid-air,
    // before the button is released.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 8; ++step)
    {
        // Multiplying before dividing keeps rounding from adding up: step 8 gives exactly the
        // target point, where the release follows.
        QPoint const at = from + (to - from) * step / 8;
        // A move has no button of its own, so the first button argument is NoButton; the held left
        // button goes into the second one, which tells a drag from a mere hover.
        QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
    }
    // The slideshow has not changed yet, so the old indices still hold. The first selected slide
    // lies on top and the others follow downwards: 53, 52, 51.
    EXPECT_EQ(item(0)->zValue(), 53);
    EXPECT_EQ(item(1)->zValue(), 52);
    EXPECT_EQ(item(3)->zValue(), 51);
    int placeholders = 0;
    for (QGraphicsItem* placed : *scene()->slideGrid())
    {
        // While slides travel the grid holds a plain rectangle in their place. It has the size of
        // a single slide although three are on their way.
        if (auto* cell = dynamic_cast<QGraphicsRectItem*>(placed))
        {
            ++placeholders;
            EXPECT_EQ(cell->rect(), QRectF(0, 0, 160, 90));
        }
    }
    EXPECT_EQ(placeholders, 1);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    pumpAWhile();
    // Slides 3 and 5 stay behind and close up to indices 0 and 1. The selection lands after them
    // with its own order kept, which makes slide_4 the fifth and puts it at the start of the
    // second row.
    EXPECT_EQ(photoNames(slideshow),
              (QStringList{"slide_3.png", "slide_5.png", "slide_1.png", "slide_2.png", "slide_4.png"}));
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(item(index)->zValue(), 0) << index;
    EXPECT_EQ(item(4)->pos(), QPointF(10, 110));
}

// A press that moves by one pixel across and one down still counts as a click: it selects the
// slide, sends no new order and leaves the item in its cell.
TEST_F(SlideSorter, AShortMoveSelectsWithoutMoving)
{
    addFivePhotos();
    SlideshowChanges changes(slideshow);
    Gesture::drag(view, centreOf(2), centreOf(2) + QPoint(1, 1), 1);
    pumpAWhile();
    EXPECT_EQ(changes.orders, 0);
    EXPECT_EQ(scene()->selectedSlides(), QSet<Slideshow::Slide const*>{slideshow->slides.at(2)});
    EXPECT_EQ(item(2)->pos(), QPointF(350, 10));
}

// The remove button deletes its own item: the removal waits until the button's release handler
// has returned.
TEST_F(SlideSorter, TheRemoveButtonRemovesItsSlide)
{
    view->setRemovePixmap(QPixmap(96, 32));
    view->setRotatePixmap(QPixmap(96, 32));
    addFivePhotos();
    // Remembered only to be compared and looked up after the removal; the test does not read
    // through it once the slide is gone.
    Slideshow::Slide const* const removed = slideshow->slides.at(1);
    // The button shows only while the mouse is over its slide, so the hover has to come before the
    // click.
    Gesture::hover(view, centreOf(1));
    ButtonItem* const button = item(1)->removeButton();
    ASSERT_TRUE(button->isVisible());
    Gesture::click(view, Gesture::viewPoint(view, button, QPointF(16, 16)));
    // The click returns before the slide is gone, so the test waits for the count instead of
    // checking it at once.
    ASSERT_TRUE(waitUntil([this] { return slideshow->slides.size() == 4; }));
    EXPECT_EQ(std::count(slideshow->slides.begin(), slideshow->slides.end(), removed), 0);
    pumpAWhile();
    EXPECT_EQ(scene()->itemOf(removed), nullptr);
    // The slide that was third has moved up into the freed second cell.
    EXPECT_EQ(item(1)->pos(), QPointF(180, 10));
}

// Ctrl+R turns each selected slide a quarter; the keys that remove take the selection in one change.
TEST_F(SlideSorter, TheSortersKeysRotateAndRemoveTheSelection)
{
    addFivePhotos();
    sorter.activateWindow();
    // Shortcuts in Qt work only in the active window, so keys sent before activation could be
    // lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sorter));
    SlideshowChanges changes(slideshow);
    Gesture::click(view, centreOf(0));
    Gesture::click(view, centreOf(2), Qt::ControlModifier);
    for (int turn = 1; turn <= 4; ++turn)
    {
        QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);
        // The angle wraps after a full turn: 90, 180, 270 and then 0, not 360.
        int const angle = turn * 90 % 360;
        EXPECT_EQ(slideshow->slides.at(0)->angle, angle);
        EXPECT_EQ(slideshow->slides.at(2)->angle, angle);
        EXPECT_EQ(slideshow->slides.at(1)->angle, 0);
    }
    // Two slides turned four times. The unselected slide between them must add nothing.
    EXPECT_EQ(changes.rotations, 8);

    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Each round starts and ends with five slides: the key takes two away and the last statement
    // of the loop adds two again.
    Key const keys[] = {{Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier},
                        {Qt::Key_Backspace, Qt::ControlModifier}};
    for (Key const& key : keys)
    {
        SCOPED_TRACE(QKeySequence(key.key | key.modifiers).toString().toStdString());
        Gesture::click(view, centreOf(0));
        Gesture::click(view, centreOf(1), Qt::ControlModifier);
        // Reset just before the key, because adding photos back at the end of the previous round
        // also changes a list that is not empty and was counted.
        changes.orders = 0;
        QTest::keyClick(view, key.key, key.modifiers);
        pumpAWhile();
        EXPECT_EQ(slideshow->slides.size(), 3u);
        EXPECT_EQ(changes.orders, 1);
        addPhotos({"slide_1.png", "slide_2.png"});
    }
}

// What the drop of files from outside adds, and where.
TEST_F(SlideSorter, FilesDroppedOnThePlaceholderLandWhereItStood)
{
    addPhotos({"slide_1.png", "slide_2.png", "slide_3.png"});
    // Plays a whole drop at one point and tells whether the entering drag was accepted. The move
    // and the drop are sent even after a refusal, so a refused drop also shows that nothing gets
    // added. The events only point to the data, which lives until the lambda returns.
    auto drop = [this](QStringList const& names, QPoint at) {
        QMimeData data;
        QList<QUrl> urls;
        for (QString const& name : names)
            urls.append(QUrl::fromLocalFile(media(name.toStdString())));
        data.setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        bool const accepted = enter.isAccepted();
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &dropped);
        return accepted;
    };
    // Over the third slide: the placeholder takes index 2.
    EXPECT_TRUE(drop({"photo_cjpeg.jpg", "photo_magick_800x600.jpg", "photo_orientation_6.jpg"}, centreOf(2)));
    // The wait is for the total: three slides from before and three dropped ones. The slide that
    // was under the mouse is pushed back from index 2 to 5.
    ASSERT_TRUE(waitForSlides(slideshow, 6));
    EXPECT_EQ(photoNames(slideshow), (QStringList{"slide_1.png", "slide_2.png", "photo_cjpeg.jpg",
                                                  "photo_magick_800x600.jpg", "photo_orientation_6.jpg", "slide_3.png"}));
    // A drag that brings only sound files is refused on entering. The pumping afterwards gives a
    // wrongly added slide the time to appear before the count is checked.
    EXPECT_FALSE(drop({"tone_ffmpeg.wav", "music_clicks.mp3"}, centreOf(0)));
    pumpAWhile();
    EXPECT_EQ(slideshow->slides.size(), 6u);
    for (QGraphicsItem* placed : *scene()->slideGrid())
        EXPECT_EQ(dynamic_cast<QGraphicsRectItem*>(placed), nullptr) << "no placeholder stays behind";
}

TEST_F(SlideSorter, AFolderDroppedOnAnEmptySorterGivesItsPicturesFromTheStart)
{
    QDir const folder(path(QString()));
    // One picture lies in the folder itself, one in a subfolder whose name has a space, and a
    // sound file lies beside them. Both pictures have to be found and the sound left out.
    ASSERT_TRUE(folder.mkpath("holiday/day two"));
    ASSERT_TRUE(QFile::copy(media("photo_cjpeg.jpg"), folder.filePath("holiday/a.jpg")));
    ASSERT_TRUE(QFile::copy(media("slide_2.png"), folder.filePath("holiday/day two/b.png")));
    ASSERT_TRUE(QFile::copy(media("tone_ffmpeg.wav"), folder.filePath("holiday/c.wav")));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder.filePath("holiday"))});
    QPoint const at(300, 200);
    // No move is sent between entering and dropping, so the drop has to find its place without
    // one.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &dropped);
    ASSERT_TRUE(waitForSlides(slideshow, 2));
    EXPECT_EQ(photoNames(slideshow), (QStringList{"a.jpg", "b.png"}));
}

TEST_F(SlideSorter, TheRubberBandSelectsTheSlidesItCrosses)
{
    addFivePhotos();
    // Five pixels up and left of the first slide is the point (5, 5) in the margin, where no slide
    // lies, so the press can start a band. It ends in the second slide, short of the third, which
    // begins at x = 350.
    QPoint const empty = Gesture::viewPoint(view, item(0), QPointF(-5, -5));
    Gesture::drag(view, empty, centreOf(1));
    EXPECT_EQ(scene()->selectedSlides(),
              (QSet<Slideshow::Slide const*>{slideshow->slides.at(0), slideshow->slides.at(1)}));
    Gesture::drag(view, centreOf(4), centreOf(4) + QPoint(200, 0));
    EXPECT_EQ(scene()->selectedSlides().size(), 1) << "a press on a slide starts no band";
}

// The buttons sit in the middle of the picture above the footer, rotate left of remove, and a
// broken slide offers only remove.
TEST_F(SlideSorter, HoveringShowsTheButtonsAndTheFooterTellsTheNamePlainly)
{
    view->setRemovePixmap(QPixmap(96, 32));
    view->setRotatePixmap(QPixmap(96, 32));
    // The names contain a tag that is never closed. Text treated as markup would swallow it, so
    // the checks can tell a plain name from an interpreted one.
    QString const markup = QStringLiteral("<b>x.png");
    QString const marked = path(markup);
    ASSERT_TRUE(QFile::copy(media("slide_1.png"), marked));
    QString const longName = path(QStringLiteral("a <b>rather long name of a holiday photo.png"));
    ASSERT_TRUE(QFile::copy(media("slide_2.png"), longName));
    // Has the extension of a picture but no picture inside: it gets past the choice by extension
    // and becomes a slide that is marked broken.
    QString const broken = path(QStringLiteral("not a picture.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture here");
    file.close();
    sorter.addFiles({marked, longName, broken});
    ASSERT_TRUE(waitForSlides(slideshow, 3));
    pumpAWhile();

    Gesture::hover(view, centreOf(0));
    SlideCollectionScene::SlideItem* const shown = item(0);
    EXPECT_TRUE(shown->rotateButton()->isVisible());
    // The two centres lie 28 pixels to either side of the middle of the slide: 80 - 28 = 52 and 80
    // + 28 = 108.
    EXPECT_EQ(shown->rotateButton()->mapToParent(shown->rotateButton()->boundingRect().center()), QPointF(52, 35));
    EXPECT_EQ(shown->removeButton()->mapToParent(shown->removeButton()->boundingRect().center()), QPointF(108, 35));
    // Grabbing paints the view at once, so the tooltip is read after the footer has been drawn.
    view->grab();
    EXPECT_TRUE(shown->toolTip().isEmpty()) << "a name that fits needs no tooltip: " << shown->toolTip().toStdString();

    Gesture::hover(view, centreOf(1));
    EXPECT_FALSE(shown->removeButton()->isVisible());
    view->grab();
    // The tooltip is read the way Qt reads rich text. Had the name not been escaped, the tag would
    // be missing from the plain text.
    QTextDocument tip;
    tip.setHtml(item(1)->toolTip());
    EXPECT_EQ(tip.toPlainText(), "a <b>rather long name of a holiday photo.png") << "shown as it stands";

    ASSERT_TRUE(slideshow->slides.at(2)->isBroken);
    Gesture::hover(view, centreOf(2));
    EXPECT_FALSE(item(2)->rotateButton()->isVisible());
    EXPECT_TRUE(item(2)->removeButton()->isVisible());
    // Without its neighbour the remove button moves to the middle, x = 80.
    EXPECT_EQ(item(2)->removeButton()->mapToParent(item(2)->removeButton()->boundingRect().center()), QPointF(80, 35));
    // Ends with the mouse below the only row of slides, so that no slide is left hovered.
    Gesture::hover(view, QPoint(5, 400));
}

} // namespace
