// The collection scene on a transitions page shown offscreen, fed by a stock group of the test
// through the real collection controller: filters, the grid, statuses, clicks and drags.
#include "CollectionTestSupport.h"
#include "PreviewTestSupport.h"

#include "Workspace/CollectionItem.h"
#include "Workspace/CollectionPageWidgets.h"
#include "Workspace/CollectionScenes.h"
#include "Workspace/CollectionView.h"

#include "Timeline/MimeUtils.h"
#include "Transition/Object.h"

#include <QCoreApplication>
#include <QDrag>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using CollectionTest::ModelNames;
using Item = EditorCollection::CollectionItem<Transition::Object, TransitionDescriber>;

// Members are built in the order they are declared and destroyed in reverse. So the translator is
// installed before a name is asked for, the controller is there before the group and the page, and
// the page goes first, while the controller, the stock items and the names still exist.
class TransitionPage : public ::testing::Test
{
protected:
    // An id without an entry here, such as "category_hard" or "late", gets a null string from
    // ModelNames, which Qt takes as no translation.
    TransitionPage()
        : names({{"fade", "Fade"}, {"wipe", "Wipe Left"}, {"spin", "Spin"}, {"zoom", "Zoom In"}, {"alpha", "Alpha"},
                 {"category_all", "All"}, {"category_soft", "Soft"}, {"desc_soft", "Gentle changes"}})
    {
        page.resize(628, 326);
        page.show();
        view = page.collectionView();
        // A frame would take its width off contentsRect(), and the grid test counts on the full
        // 400 pixels.
        view->setFrameShape(QFrame::NoFrame);
        view->resize(400, 600);
        // The page widget would be a part of the workspace; the view's size is what counts.
        view->setParent(nullptr);
        // Changing a widget's parent hides it, even if it was shown with the page, so the view has
        // to be shown again.
        view->show();
        // Lets the pending show and resize events run before a test reads positions.
        QCoreApplication::processEvents();
    }

    ~TransitionPage() override
    {
        // Makes the view a child of the page again, so that Qt deletes it with the page, whose
        // destructor runs after this body.
        view->setParent(&page);
    }

    // The standard collection: every item under "category_all", two also under "category_soft".
    void fill()
    {
        // The rows of the page's list follow this order: 0 is "category_all", 1 "category_soft"
        // and 2 "category_hard". The tests pick rows by these numbers.
        group.categories({"category_all", "category_soft", "category_hard"});
        group.describe("category_soft", "desc_soft");
        // The number after the categories is the status; the click cases below name the values: 3
        // ready, 1 a link, 0 downloading. Wipe takes the default of 3. Fade alone gets a
        // thumbnail.
        fade = group.add("fade", {"category_all", "category_soft"}, 3, Qt::red);
        wipe = group.add("wipe", {"category_all", "category_hard"});
        spin = group.add("spin", {"category_all", "category_hard"}, 1);
        zoom = group.add("zoom", {"category_all", "category_soft"}, 0);
    }

    // Finds the item by the address of its entry, not by name. The result is null when the
    // collection holds no item for the entry, so a test may dereference it only for entries still
    // in the collection.
    Item* itemOf(Transition::Object const* entry) const
    {
        for (Item* item : page.scene()->collectionItems())
        {
            if (item->item() == entry)
                return item;
        }
        return nullptr;
    }

    // The names of the visible items, top left first.
    std::vector<std::string> shownNames() const
    {
        std::vector<Item*> shown;
        for (Item* item : page.scene()->collectionItems())
        {
            // For a graphics item this tells whether it was hidden, not whether it lies inside the
            // viewport, so items scrolled out of sight count too.
            if (item->isVisible())
                shown.push_back(item);
        }
        // Rows first, then columns: (8, 0) comes before (176, 0), and both before (8, rowStep).
        // Comparing exact values works because the items of a row share one y.
        std::sort(shown.begin(), shown.end(), [](Item* a, Item* b) {
            return std::make_pair(a->y(), a->x()) < std::make_pair(b->y(), b->x());
        });
        std::vector<std::string> result;
        for (Item* item : shown)
            result.push_back(item->name().toStdString());
        return result;
    }

    // Filters through the scene itself and passes the list by, so the list keeps its own
    // selection. The ids are the untranslated ones.
    void chooseCategories(std::deque<std::string> const& ids)
    {
        page.scene()->applyCategoriesFilter(ids);
    }

    ModelNames names;
    CollectionTest::CollectionOwner<Transition::Object> owner;
    // Before the page, so that it sees the page's container arrive and its items outlive the page.
    CollectionTest::StockGroup<Transition::Object> group;
    TransitionCollectionWidget page;
    // Owned by the page, but without a parent between the constructor and the destructor of the
    // fixture.
    CollectionView* view = nullptr;
    // These four point into group.items and are null until fill() has run.
    Transition::Object const* fade = nullptr;
    Transition::Object const* wipe = nullptr;
    Transition::Object const* spin = nullptr;
    Transition::Object const* zoom = nullptr;
};

TEST_F(TransitionPage, TheFirstCategoryIsChosenAndShowsTheWholeCollectionInNameOrder)
{
    auto* const list = page.findChild<QListWidget*>(QStringLiteral("categories"));
    // With no category there is nothing to choose, so the list must stay without a selection until
    // fill() registers three.
    group.categories({});
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    fill();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("All"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Soft"));
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front()->text(), QStringLiteral("All"));
    // The items were added as fade, wipe, spin, zoom; sorting by display name moves Spin before
    // Wipe Left.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Fade", "Spin", "Wipe Left", "Zoom In"}));
}

// One filter setting and what it must show: `categories` holds ids, while `search` and `shown`
// deal in display names. An empty `description` means that the page has none to show.
struct FilterCase
{
    // Becomes the last part of the test's name in gtest, so it has to be unique in the suite and
    // made of letters and digits.
    char const* name;
    std::deque<std::string> categories;
    QString search;
    std::vector<std::string> shown;
    QString description;
};

// Adds GetParam() to the page fixture; each case gets a fresh page and group.
class TransitionFilters
    : public TransitionPage
    , public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(TransitionFilters, ShowTheItemsOfTheCategoriesWhoseTranslatedNamesHoldTheSearch)
{
    fill();
    // Created after fill(), so it records only what the two filter calls below announce.
    QSignalSpy descriptions(page.scene(), &EditorCollection::CollectionScenePrivate::descriptionUpdated);
    // The search is set first and has to survive the choice of categories: the second call gives
    // no search, yet its result must obey both filters.
    page.scene()->applyNameFilter(GetParam().search);
    chooseCategories(GetParam().categories);
    EXPECT_EQ(shownNames(), GetParam().shown);
    // Stops the test here if nothing was announced, since last() needs a list that is not empty.
    ASSERT_FALSE(descriptions.isEmpty());
    EXPECT_EQ(descriptions.last().at(0).toString(), GetParam().description);
}

// Traced for "IN" under "category_all": Spin and Zoom In hold "in" in some case, Fade and Wipe
// Left do not. "wipe l" fits the name Wipe Left but not the id "wipe". Soft holds fade and zoom,
// hard holds wipe and spin, so together they show all four. Only "category_soft" has a description
// registered, and choosing it along with "category_hard" must give an empty one.
INSTANTIATE_TEST_SUITE_P(Cases, TransitionFilters,
    ::testing::Values(
        FilterCase{"NoCategoryShowsNothing", {}, QString(), {}, QString()},
        FilterCase{"NoCategoryWhateverTheSearch", {}, QStringLiteral("a"), {}, QString()},
        FilterCase{"OneCategoryWithItsDescription", {"category_soft"}, QString(), {"Fade", "Zoom In"},
                   QStringLiteral("Gentle changes")},
        FilterCase{"CapitalsMatchAnyCase", {"category_all"}, QStringLiteral("IN"), {"Spin", "Zoom In"}, QString()},
        FilterCase{"TheIdIsNotSearched", {"category_all"}, QStringLiteral("wipe l"), {"Wipe Left"}, QString()},
        FilterCase{"NoNameHoldsTheSearch", {"category_all"}, QStringLiteral("fadez"), {}, QString()},
        FilterCase{"TwoCategoriesShowTheirUnionWithoutDescription", {"category_soft", "category_hard"}, QString(),
                   {"Fade", "Spin", "Wipe Left", "Zoom In"}, QString()},
        FilterCase{"AnUnknownCategoryShowsNothing", {"category_none"}, QString(), {}, QString()}),
    [](::testing::TestParamInfo<FilterCase> const& info) { return std::string(info.param.name); });

TEST_F(TransitionPage, TheSearchIsMatchedAgainstTheNameNotTheId)
{
    fill();
    page.scene()->applyNameFilter(QStringLiteral("zoom"));
    EXPECT_EQ(shownNames(), std::vector<std::string>{"Zoom In"});
    page.scene()->applyNameFilter(QStringLiteral("wipe"));
    EXPECT_EQ(shownNames(), std::vector<std::string>{"Wipe Left"});
    // The word "left" is in the name "Wipe Left" but not in the id "wipe", so this match can come
    // from the name alone.
    page.scene()->applyNameFilter(QStringLiteral("left"));
    EXPECT_EQ(shownNames(), std::vector<std::string>{"Wipe Left"});
}

TEST_F(TransitionPage, TypingIntoTheSearchFieldFiltersAtEveryKeystrokeAndClearingShowsAllAgain)
{
    fill();
    auto* const search = page.findChild<QLineEdit*>(QStringLiteral("nameSearch"));
    // The letter i is in Spin, Wipe Left and Zoom In but not in Fade; with the n typed next, Wipe
    // Left drops out, since its i is followed by p.
    QTest::keyClick(search, Qt::Key_I);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Spin", "Wipe Left", "Zoom In"}));
    QTest::keyClick(search, Qt::Key_N);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Spin", "Zoom In"}));
    QTest::mouseClick(page.findChild<QWidget*>(QStringLiteral("clearName")), Qt::LeftButton);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Fade", "Spin", "Wipe Left", "Zoom In"}));
}

// The grid of a 400-pixel view with the view's own style values: cells 160 wide, 8 apart, margins
// of 8, so two columns: x = 8 and 176. Hidden items leave no gap.
TEST_F(TransitionPage, TheGridFillsRowsInNameOrderFromTheTopLeftWithoutGaps)
{
    fill();
    // Added last, but its name "Alpha" sorts first, so every item placed before has to move on by
    // one cell.
    group.add("alpha", {"category_all"});
    // Visible when added, as filters are not applied to a new item. The choice of "category_all"
    // below hides it, and no cell may be kept for it.
    group.add("beta", {"category_soft"});
    chooseCategories({"category_all"});
    // Two columns need 8 + 160 + 8 + 160 + 8 = 344 pixels, which fit into 400; a third would need
    // 512.
    ASSERT_EQ(view->contentsRect().width(), 400);
    QRectF const cell = itemOf(fade)->boundingRect();
    ASSERT_EQ(cell.width(), 160);
    // The cell's height is read from an item instead of being written as a number, so the expected
    // rows follow the view's style values.
    qreal const rowStep = view->verticalSpacing() + cell.height();

    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Alpha", "Fade", "Spin", "Wipe Left", "Zoom In"}));
    // The columns lie at 8 and 8 + 160 + 8 = 176. The first row starts at y = 0, without a margin
    // above it.
    std::vector<QPointF> const expected{{8, 0}, {176, 0}, {8, rowStep}, {176, rowStep}, {8, 2 * rowStep}};
    // Runs parallel to `expected`. fill() added the items with indexes 0 to 3, so index 4 is
    // alpha.
    std::vector<Transition::Object const*> const order{group.items[4].get(), fade, spin, wipe, zoom};
    for (std::size_t index = 0; index < order.size(); ++index)
        EXPECT_EQ(itemOf(order[index])->pos(), expected[index]) << index;

    // The scene is never smaller than the view, and holds every shown item.
    QRectF const scene = page.scene()->sceneRect();
    EXPECT_EQ(scene.top(), 0);
    EXPECT_GE(scene.height(), view->contentsRect().height());
    EXPECT_GE(scene.bottom(), itemOf(zoom)->sceneBoundingRect().bottom());
}

TEST_F(TransitionPage, AViewNarrowerThanACellKeepsOneColumnAndTheSceneGrowsToTheRight)
{
    fill();
    // 100 pixels are less than one cell of 160. The layout must still place one column at x = 8,
    // so the scene has to reach at least to 8 + 160 = 168, beyond the view's right edge.
    view->resize(100, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(itemOf(fade)->pos(), QPointF(8, 0));
    EXPECT_EQ(itemOf(spin)->pos().x(), 8);
    EXPECT_GT(itemOf(spin)->pos().y(), 0);
    EXPECT_GE(page.scene()->sceneRect().right(), 8 + 160);
}

TEST_F(TransitionPage, AnItemAddedAfterTheFiltersIsShownUntilTheyApplyAgain)
{
    fill();
    chooseCategories({"category_soft"});
    // Not in the chosen category, yet it must be visible at first: adding an item does not run the
    // filters.
    Transition::Object const* const late = group.add("late", {"category_hard"});
    EXPECT_TRUE(itemOf(late)->isVisible());
    // An empty search matches every name, but applying it also applies the chosen category again,
    // and that hides the item.
    page.scene()->applyNameFilter(QString());
    EXPECT_FALSE(itemOf(late)->isVisible());
}

TEST_F(TransitionPage, ChangingASpacingLaysTheGridOutAgainAndChangingAPictureDoesNot)
{
    fill();
    // The second column moves to 8 + 160 + 40 = 208. It ends at 368, so there are still two
    // columns in 400 pixels.
    view->setHorisontalSpacing(40);
    EXPECT_EQ(itemOf(spin)->pos(), QPointF(8 + 160 + 40, 0));
    // Sets the value by its property name, the way a style sheet reaches it, and has to lay the
    // grid out just as the setter does.
    view->setProperty("horisontalSpacing", 8);
    EXPECT_EQ(itemOf(spin)->pos(), QPointF(176, 0));

    // Created after the spacing changes, so the arrangements they caused are not counted.
    QSignalSpy arrangements(view, &CollectionView::needArrangeItems);
    view->setErroredPixmap(QPixmap(4, 4));
    view->setInAccessiblePixmap(QPixmap(4, 4));
    EXPECT_EQ(arrangements.count(), 0);
    // A text colour does ask for a new arrangement. The count of one also proves that the spy is
    // connected, which gives the zero above its meaning.
    view->setTextHoverColor(Qt::green);
    EXPECT_EQ(arrangements.count(), 1);
}

TEST_F(TransitionPage, AnItemThatLeavesTheCollectionLeavesTheGrid)
{
    fill();
    CollectionTest::StockGroup<Transition::Object>& editor = group;
    {
        auto const& held = editor.Message::View<EditorCollection::Container<Transition::Object>>::records;
        // Without the page's container there would be no first record for the next line to take.
        ASSERT_FALSE(held.empty());
        // The inner block ends the chain's life before the grid is read below.
        Message::View<EditorCollection::Container<Transition::Object>>::SetterChain chain(editor, held.begin()->first);
        // Takes the entry out of the container only; group.items still owns the object, so `fade`
        // stays a valid pointer to search for. The entry has to be present, as erase() must not be
        // given end().
        chain->items.erase(std::find(chain->items.begin(), chain->items.end(), fade));
    }
    EXPECT_EQ(itemOf(fade), nullptr);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Spin", "Wipe Left", "Zoom In"}));
    // Spin stood in the second column at x = 176 and has to move up into the freed first cell.
    EXPECT_EQ(itemOf(spin)->pos(), QPointF(8, 0));
}

TEST_F(TransitionPage, TheToolTipTellsTheDescriptionAndTheDownloadState)
{
    fill();
    // StockGroup::add() builds the description as "desc " and the tag. Status 3 adds nothing to
    // it, 0 and 4 add a note in brackets.
    EXPECT_EQ(itemOf(fade)->toolTip(), QStringLiteral("desc fade"));
    EXPECT_EQ(itemOf(zoom)->toolTip(), QStringLiteral("desc zoom (Downloading)"));
    // Changes the status after the item was made, so the tool tip has to follow the container and
    // not keep the text of its first status.
    group.setStatus(zoom, 4);
    EXPECT_EQ(itemOf(zoom)->toolTip(), QStringLiteral("desc zoom (Download error)"));
    EXPECT_EQ(itemOf(zoom)->status(), 4);
    group.setStatus(zoom, 3);
    EXPECT_EQ(itemOf(zoom)->toolTip(), QStringLiteral("desc zoom"));
}

// One click on wipe with the given status and modifiers. The item is selected in every case;
// `previewed` tells whether the preview's target must change too.
struct ClickCase
{
    char const* name;
    int status;
    Qt::KeyboardModifiers modifiers;
    bool previewed;
};

class TransitionClicks
    : public TransitionPage
    , public ::testing::WithParamInterface<ClickCase>
{
};

// A click selects the item; it becomes the preview's target when it can be previewed and no
// modifier is held.
TEST_P(TransitionClicks, SelectAndSetThePreviewTargetOfItemsThatCanBePreviewed)
{
    fill();
    CollectionTest::PreviewOwner<Transition::Object> preview;
    // The record belongs to the local `preview`, which dies before the page does, so the test has
    // to end with previewForget().
    page.scene()->previewObserve(&preview.record);
    group.setStatus(wipe, GetParam().status);

    CollectionTest::click(view, CollectionTest::centreOf(view, itemOf(wipe)), GetParam().modifiers);

    // Holds with Control as well: nothing was selected before, so the toggling click selects.
    EXPECT_TRUE(itemOf(wipe)->isSelected());
    if (GetParam().previewed)
    {
        // Exactly one entry: a single click must ask for the target once.
        EXPECT_EQ(preview.targets, std::vector<Transition::Object const*>{wipe});
        EXPECT_EQ(preview.record.target, wipe);
    }
    else
    {
        EXPECT_TRUE(preview.targets.empty());
    }
    page.scene()->previewForget(&preview.record);
}

INSTANTIATE_TEST_SUITE_P(Cases, TransitionClicks,
    ::testing::Values(ClickCase{"Ready", 3, Qt::NoModifier, true}, ClickCase{"Link", 1, Qt::NoModifier, true},
                      ClickCase{"Downloading", 0, Qt::NoModifier, false},
                      ClickCase{"DownloadError", 4, Qt::NoModifier, false},
                      ClickCase{"WithControlHeld", 3, Qt::ControlModifier, false}),
    [](::testing::TestParamInfo<ClickCase> const& info) { return std::string(info.param.name); });

TEST_F(TransitionPage, AClickWithoutAPreviewRecordOnlySelects)
{
    fill();
    CollectionTest::click(view, CollectionTest::centreOf(view, itemOf(fade)));
    EXPECT_TRUE(itemOf(fade)->isSelected());
    // A plain click replaces the selection, so fade is given up when spin is clicked.
    CollectionTest::click(view, CollectionTest::centreOf(view, itemOf(spin)));
    EXPECT_FALSE(itemOf(fade)->isSelected());
    EXPECT_TRUE(itemOf(spin)->isSelected());
}

TEST_F(TransitionPage, ARightButtonPressSelectsNothing)
{
    fill();
    QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, CollectionTest::centreOf(view, itemOf(fade)));
    // Checked between press and release, so that the press alone is judged.
    EXPECT_TRUE(page.scene()->selectedItems().isEmpty());
    QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, CollectionTest::centreOf(view, itemOf(fade)));
}

TEST_F(TransitionPage, ADragOfAReadyItemCarriesItsArchiveAndLeavesThePreviewAlone)
{
    fill();
    CollectionTest::PreviewOwner<Transition::Object> preview;
    page.scene()->previewObserve(&preview.record);
    CollectionTest::pressAndDrag(view, CollectionTest::centreOf(view, itemOf(fade)));

    QMimeData const* const data = CollectionTest::pendingDragData(view);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("x-application/TransitionObject-serialized")});
    EXPECT_TRUE(data->data(Transition::Object::mimeType).startsWith("<?xml"));
    // Reads the archive back into an object of its own, which shows that the dragged data is
    // complete and not just labelled with the right type.
    auto const dropped = MimeUtils::objectFromPrivateDrag<Transition::Object>(data, view, Transition::Object::mimeType);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->tag, "fade");
    EXPECT_EQ(dropped->description, "desc fade");
    // The press selected the item; neither it nor the drag touched the preview, and the drag
    // was made once.
    EXPECT_TRUE(itemOf(fade)->isSelected());
    EXPECT_TRUE(preview.targets.empty());
    // pressAndDrag() sends three moves, at one, two and three times the drag distance; only the
    // first may start a drag.
    EXPECT_EQ(view->findChildren<QDrag*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    page.scene()->previewForget(&preview.record);
}

TEST_F(TransitionPage, OnlyReadyItemsAreDragged)
{
    fill();
    group.setStatus(wipe, 4);
    // Covers the link (1), the download under way (0) and the download error (4). A link can be
    // previewed by a click, but it cannot be dragged.
    for (Transition::Object const* entry : {spin, zoom, wipe})
    {
        CollectionTest::pressAndDrag(view, CollectionTest::centreOf(view, itemOf(entry)));
        EXPECT_EQ(CollectionTest::pendingDragData(view), nullptr) << entry->tag;
    }
}

TEST_F(TransitionPage, ADropThatNobodyTakesLaysTheItemsOutAgain)
{
    fill();
    // Puts fade off the grid by hand, so that only a new layout can bring it back to (8, 0). The
    // item dragged next is another one, wipe.
    itemOf(fade)->setPos(300, 300);
    CollectionTest::pressAndDrag(view, CollectionTest::centreOf(view, itemOf(wipe)));
    ASSERT_NE(CollectionTest::pendingDragData(view), nullptr);
    EXPECT_EQ(itemOf(fade)->pos(), QPointF(8, 0));
}

TEST_F(TransitionPage, ALanguageChangeReadsTheNamesAgainAndSortsTheGridByThem)
{
    fill();
    auto* const list = page.findChild<QListWidget*>(QStringLiteral("categories"));
    // Leaves the first row, so that keeping the selection can be told apart from choosing the
    // first category anew.
    list->item(1)->setSelected(true);
    // Qt asks the translator installed last first, so these names win. Ids missing here, such as
    // "category_soft", fall through to the fixture's table.
    ModelNames renamed({{"fade", "Zz Fade"}, {"zoom", "Ab Zoom"}, {"category_all", "Everything"}});
    QEvent change(QEvent::LanguageChange);
    // Sent, not posted: the page has handled the change before the next line reads the list.
    QCoreApplication::sendEvent(&page, &change);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Everything"));
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->row(list->selectedItems().front()), 1);
    // The order turns round: Fade stood before Zoom In, now Ab Zoom stands before Zz Fade. The
    // filter for "category_soft" still applies.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Ab Zoom", "Zz Fade"}));
}

TEST_F(TransitionPage, ThePageTakesBackItsStockContainerWhenItGoes)
{
    fill();
    {
        // A second page of the same kind starts without items, and its end must leave the
        // controller with the four that fill() registered.
        TransitionCollectionWidget second;
        EXPECT_TRUE(second.scene()->collectionItems().isEmpty());
    }
    ASSERT_NE(owner.controller.stock(), nullptr);
    EXPECT_EQ(owner.controller.stock()->items.size(), 4u);
}

} // namespace

namespace {

// The preview controller of transitions over stand-ins of the media and composition owners,
// with the workspace's preview record of two opened sample pictures.
struct TransitionPreview
{
    // The record is added before the pictures are opened, so the media arrive while the holder is
    // already in place.
    TransitionPreview()
        : holder({"/samples/picture1.png", "/samples/picture2.png"}, 2000)
    {
        holder.add();
        media.open(holder.file(0), 5000);
        media.open(holder.file(1), 5000);
    }

    ~TransitionPreview()
    {
        // Runs before the members are destroyed, while the controller and both owners of media and
        // compositions still exist.
        holder.remove();
    }

    PreviewTest::FakeMediaOwner media;
    PreviewTest::FakeCompositionOwner compositions;
    Preview::Controller<Transition::Object> controller;
    PreviewTest::Holder<Transition::Object> holder;
};

TEST_F(TransitionPage, AClickMakesTheItemThePreviewControllersTargetWhichBuildsItsComposition)
{
    fill();
    TransitionPreview preview;
    PreviewTest::LinkReader<Transition::Object> targets;
    page.scene()->previewObserve(&preview.holder.record);
    // The composition must come from the click, so there may be none before it.
    ASSERT_EQ(preview.holder.record.composition, nullptr);

    CollectionTest::click(view, CollectionTest::centreOf(view, itemOf(wipe)));

    EXPECT_EQ(preview.holder.record.target, wipe);
    ASSERT_NE(preview.holder.record.composition, nullptr);
    Composition::Range const* const first = PreviewTest::pictureRangesOf(*preview.holder.record.composition).at(0);
    // The range of the first picture must link to the clicked transition and to no other.
    EXPECT_EQ(targets.linksOf(first), std::vector<Transition::Object const*>{wipe});

    // A click on an entry still being fetched leaves the preview showing what it showed.
    CollectionTest::click(view, CollectionTest::centreOf(view, itemOf(zoom)));
    EXPECT_EQ(preview.holder.record.target, wipe);
    page.scene()->previewForget(&preview.holder.record);
}

} // namespace
