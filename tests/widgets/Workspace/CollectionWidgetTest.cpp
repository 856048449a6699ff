// The collection page widgets: the filters box and its button, the category list, the stock
// media page's widgets shown for a category, and the page with the real stock collections.
#include "CollectionTestSupport.h"

#include "Workspace/CollectionItem.h"
#include "Workspace/CollectionPageWidgets.h"
#include "Workspace/CollectionScenes.h"
#include "Workspace/CollectionView.h"
#include "Workspace/ImportCollectionWidget.h"

#include "Timeline/MimeUtils.h"

#include "Effect/Object.h"
#include "Effects/Register.h"
#include "Import/Object.h"
#include "Title/Preset.h"
#include "Title/Register.h"
#include "Transition/Object.h"
#include "Transition/Register.h"

#include "Zanvel/Core/LocalizationManager.h"

#include <QCoreApplication>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CollectionWidget, BeforeTheStyleSheetTheFiltersBoxIsAtMostFiftyWide)
{
    CollectionWidget page;
    EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("filtersBox"))->maximumWidth(), 50);
    page.setFiltersBlockWidth(120);
    EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("filtersBox"))->maximumWidth(), 120);
    // The page is never shown here, so isVisible() would be false in any case; isHidden() tells
    // that the widget itself was hidden.
    page.setNameFilterEnabled(false);
    EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("nameFilterWidget"))->isHidden());
}

TEST(CollectionWidget, TheFiltersButtonSlidesTheBoxShutAndOpenIn300Ms)
{
    CollectionWidget page;
    page.setFiltersBlockWidth(120);
    page.resize(628, 326);
    page.show();
    auto* const button = page.findChild<QToolButton*>(QStringLiteral("switchFilters"));
    auto* const box = page.findChild<QWidget*>(QStringLiteral("filtersBox"));
    auto* const animation = page.findChild<QPropertyAnimation*>();
    ASSERT_NE(animation, nullptr);

    QTest::mouseClick(button, Qt::LeftButton);
    // The hint names what the next click will do: "show" once the box slides shut, "hide" once it
    // opens.
    EXPECT_EQ(button->property("styleHint").toString(), QStringLiteral("show"));
    EXPECT_EQ(animation->duration(), 300);
    EXPECT_EQ(animation->endValue().toInt(), 0);
    // Waits in the event loop, which the animation needs to advance; 2000 ms leave ample room for
    // its 300.
    EXPECT_TRUE(QTest::qWaitFor([box] { return box->maximumWidth() == 0; }, 2000));

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->property("styleHint").toString(), QStringLiteral("hide"));
    // The way back starts from the width the box has at the click and ends at the 120 set above,
    // not at the default of 50.
    EXPECT_EQ(animation->startValue().toInt(), box->width());
    EXPECT_TRUE(QTest::qWaitFor([box] { return box->maximumWidth() == 120; }, 2000));
}

// Before a page widget hands over its scene, the filter slots and a language change do nothing.
TEST(CollectionWidget, WithoutASceneFiltersAndLanguageChangesAreHarmless)
{
    CollectionWidget page;
    page.updateNameFilter(QStringLiteral("fade"));
    page.updateCategoryFilter();
    page.updateCategoriesList();
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&page, &change);
    // Reaches the filter through the field's own signal, whereas the calls above go straight to
    // the slots.
    QTest::keyClick(page.findChild<QLineEdit*>(QStringLiteral("nameSearch")), Qt::Key_A);
    EXPECT_EQ(page.findChild<QListWidget*>(QStringLiteral("categories"))->count(), 0);
}

TEST(CollectionWidget, ADescriptionShowsOnlyWhenThereIsOne)
{
    CollectionWidget page;
    // A child of a hidden window is never visible, so the checks below mean something only once
    // the page is shown.
    page.show();
    auto* const description = page.findChild<QLabel*>(QStringLiteral("description"));
    EXPECT_FALSE(description->isVisible());
    page.setDescription(QStringLiteral("<b>Gentle</b> changes"));
    EXPECT_TRUE(description->isVisible());
    // As plain text the tags appear as typed characters and are not rendered as markup.
    EXPECT_EQ(description->textFormat(), Qt::PlainText);
    page.setDescription(QString());
    EXPECT_FALSE(description->isVisible());
}

// The integer style values have usable values before a style sheet sets them, and a sheet's
// wild value is held to a bounded cell.
TEST(CollectionView, StyleValuesAreUsableBeforeTheSheetAndBoundedAfterIt)
{
    CollectionView view;
    for (char const* name : {"previewWidth", "previewHeight", "textStrings"})
        EXPECT_GT(view.property(name).toInt(), 0) << name;
    EXPECT_FALSE(view.textNormalColor().isValid());
    EXPECT_TRUE(view.erroredPixmap().isNull());
    // Set by property name, as a style sheet does. The width of 2000000000 must come down to 1024
    // or less, the height of -5 must go up to 1, and the count of 1 << 30 strings must end at 16
    // or below.
    view.setProperty("previewWidth", 2000000000);
    view.setProperty("previewHeight", -5);
    view.setProperty("textStrings", 1 << 30);
    EXPECT_LE(view.previewWidth(), 1024);
    EXPECT_EQ(view.previewHeight(), 1);
    EXPECT_LE(view.textStrings(), 16);
}

// The stock media page with a panel registered for its first category and one item, "song", in the
// second. No translator is installed here, so the tests go by rows.
class StockMediaPage : public ::testing::Test
{
protected:
    StockMediaPage()
    {
        // Registered before the categories arrive: the list chooses its first row as it fills, and
        // the panel must be known by then.
        page.registerWidget("user_files", userPanel);
        group.categories({"user_files", "sample_audio", "sample_video"});
        group.add("song", {"sample_audio"});
        page.show();
    }

    void select(std::initializer_list<int> rows)
    {
        // The rows are then selected one at a time, so for {0, 1} the selection passes through
        // none and row 0 alone before it holds both. Each row has to exist, as item() gives null
        // for others.
        list->clearSelection();
        for (int row : rows)
            list->item(row)->setSelected(true);
    }

    QWidget* current() const { return page.findChild<QStackedWidget*>(QStringLiteral("widgetStack"))->currentWidget(); }

    CollectionTest::CollectionOwner<Import::Object> owner;
    CollectionTest::StockGroup<Import::Object> group;
    ImportCollectionWidget page;
    // The page's widget stack takes it.
    QWidget* userPanel = new QWidget;
    // Both pointers are looked up in `page`, so they have to be declared after it.
    QListWidget* list = page.findChild<QListWidget*>(QStringLiteral("categories"));
    QWidget* grid = page.findChild<QWidget*>(QStringLiteral("collectionPage"));
};

TEST_F(StockMediaPage, TheUserFilesCategoryAloneShowsItsPanelInPlaceOfTheGrid)
{
    ASSERT_EQ(list->count(), 3);
    // The first category was chosen when the list was filled.
    EXPECT_EQ(current(), userPanel);
    // Lets two rows be selected together; in single selection the second would push out the first.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    // With another category beside it, the user files no longer stand alone, so the grid has to
    // come forward.
    select({0, 1});
    EXPECT_EQ(current(), grid);
    select({1});
    EXPECT_EQ(current(), grid);
    select({0});
    EXPECT_EQ(current(), userPanel);
    // The scene is filtered even while the panel covers it.
    EXPECT_FALSE(page.scene()->collectionItems().front()->isVisible());
    select({1});
    EXPECT_TRUE(page.scene()->collectionItems().front()->isVisible());
}

TEST_F(StockMediaPage, ASecondWidgetForTheCategoryReplacesTheFirstWithoutDeletingIt)
{
    auto* const stack = page.findChild<QStackedWidget*>(QStringLiteral("widgetStack"));
    // Becomes null if the widget is deleted, so the test can tell a panel taken out of the stack
    // from a destroyed one.
    QPointer<QWidget> const firstPanel(userPanel);
    auto* const secondPanel = new QWidget;
    page.registerWidget("user_files", secondPanel);
    EXPECT_EQ(stack->indexOf(firstPanel), -1);
    EXPECT_FALSE(firstPanel.isNull());
    EXPECT_NE(stack->indexOf(secondPanel), -1);
    // Leaves row 0 first, so that selecting it again is a change that makes the page pick its
    // widget anew.
    select({1});
    select({0});
    EXPECT_EQ(current(), secondPanel);
}

// Each stock group registers its catalogue into the page made for it, in its own order, under
// "category_all" first, which the page chooses. Categories and items show their display names.
template <class Page>
void expectStockShown(void (*registerStock)())
{
    // The names come from the real "editorModel" domain here, not from a table of the test.
    Zanvel::Core::GetLocalizationManager().AddDomain("editorModel");
    Page page;
    page.show();
    registerStock();
    auto* const list = page.template findChild<QListWidget*>(QStringLiteral("categories"));
    ASSERT_GT(list->count(), 1);
    // The row keeps the category's id under Qt::UserRole, while its text is the translated name.
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toString(), QStringLiteral("category_all"));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("All"));
    EXPECT_FALSE(list->item(1)->text().startsWith(QStringLiteral("category_")));
    ASSERT_EQ(list->selectedItems().size(), 1);
    auto const& items = page.scene()->collectionItems();
    ASSERT_GT(items.size(), 5);
    int shown = 0;
    for (auto* item : items)
    {
        shown += item->isVisible() ? 1 : 0;
        EXPECT_FALSE(item->thumbnail().isNull()) << item->name().toStdString();
        EXPECT_FALSE(item->name().isEmpty());
        // A name equal to the tag would mean that the id was not translated.
        EXPECT_NE(item->name().toStdString(), item->item()->tag);
    }
    EXPECT_EQ(shown, items.size());
    // The second category shows a part of the whole.
    list->item(1)->setSelected(true);
    int inCategory = 0;
    for (auto* item : items)
        inCategory += item->isVisible() ? 1 : 0;
    // Both bounds are needed: none would mean that the filter hides everything, all of them that
    // it does nothing.
    EXPECT_GT(inCategory, 0);
    EXPECT_LT(inCategory, items.size());
}

TEST(StockCollectionPages, TransitionsTitlesAndEffectsShowTheirStock)
{
    {
        // Each kind has a block of its own, so its controller outlives the page made inside the
        // call and is gone before the next kind starts.
        CollectionTest::CollectionOwner<Transition::Object> owner;
        expectStockShown<TransitionCollectionWidget>(Transition::Register);
    }
    {
        CollectionTest::CollectionOwner<Overlay::Preset> owner;
        expectStockShown<TitleCollectionWidget>(Overlay::Register);
    }
    {
        CollectionTest::CollectionOwner<Effect::Object> owner;
        expectStockShown<EffectCollectionWidget>(Effect::Register);
    }
}

} // namespace

namespace {

// Each kind's page drags its ready items' archives under the kind's own type.
template <class Page, class T>
struct Kind
{
    using PageType = Page;
    using Item = T;
};

template <class K>
class EveryKindOfPage : public ::testing::Test
{
};

using Kinds = ::testing::Types<Kind<TransitionCollectionWidget, Transition::Object>, Kind<TitleCollectionWidget, Overlay::Preset>,
                               Kind<EffectCollectionWidget, Effect::Object>, Kind<ImportCollectionWidget, Import::Object>>;
// The trailing comma gives the macro's variadic part an empty argument, which strict compiler
// settings ask for.
TYPED_TEST_SUITE(EveryKindOfPage, Kinds, );

TYPED_TEST(EveryKindOfPage, DragsAReadyItemAsItsArchiveUnderTheKindsType)
{
    using T = typename TypeParam::Item;
    // The same order as in the page fixtures: the controller first, then the group, then the page,
    // so that the page is destroyed before the items it shows.
    CollectionTest::CollectionOwner<T> owner;
    CollectionTest::StockGroup<T> group;
    typename TypeParam::PageType page;
    page.show();
    group.categories({"category_all"});
    // Takes the default status of 3, the one that may be dragged.
    T const* const entry = group.add("entry", {"category_all"});
    QGraphicsView* const view = page.collectionView();
    auto* const item = page.scene()->collectionItems().front();
    ASSERT_TRUE(item->isVisible());

    CollectionTest::pressAndDrag(view, CollectionTest::centreOf(view, item));

    QMimeData const* const data = CollectionTest::pendingDragData(view);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), QStringList{T::mimeType});
    EXPECT_EQ(page.scene()->mimeType(), T::mimeType);
    auto const dropped = MimeUtils::objectFromPrivateDrag<T>(data, view, T::mimeType);
    ASSERT_NE(dropped, nullptr);
    // The drop must yield a new object rebuilt from the archive, not the stock entry itself; the
    // tag below shows that the content came along.
    EXPECT_NE(dropped.get(), entry);
    EXPECT_EQ(dropped->tag, "entry");
}

} // namespace
