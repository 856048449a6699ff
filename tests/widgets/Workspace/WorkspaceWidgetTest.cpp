// The workspace's pages: their slots and signals, the previews cleared when a page opens, the
// preview records handed to the collections, the back button, the tools page's panels opened
// from elsewhere and the language of the pages opened before and after it changes.
#include "CollectionTestSupport.h"
#include "BracketTranslation.h"

#include "Edit/ControlPanelHeader.h"
#include "Workspace/CollectionItem.h"
#include "Workspace/CollectionPageWidgets.h"
#include "Workspace/CollectionScenes.h"
#include "Workspace/ImportCollectionWidget.h"
#include "Workspace/ToolsetWidget.h"
#include "Workspace/VoiceOverWidget.h"
#include "Workspace/WorkspaceWidget.h"

#include "Edit/AbstractTimelineTool.h"
#include "Effect/Mask.h"
#include "Playback/Object.h"
#include "Timeline/Object.h"
#include "EditorCollection/Controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using CollectionTest::PreviewOwner;

// Holds a workspace that has been given a preview record of each of the four kinds, each record
// showing an item. A page that clears a preview does it by a request to the record's owner, and
// the owners keep these requests, so a test can look at both the records and the requests. The
// workspace is the last member and is destroyed first, while the items, records and collections it
// was given still exist.
class WorkspaceWidgetTest : public testing::Test
{
protected:
    WorkspaceWidgetTest()
    {
        // The records are filled before they are handed over, so from the start the workspace has
        // previews that show something.
        transitions.record.target = &transition;
        titles.record.target = &title;
        effects.record.target = &effect;
        imports.record.target = &import;
        workspace.setTransitionPreview(&transitions.record);
        workspace.setOverlayPreview(&titles.record);
        workspace.setEffectPreview(&effects.record);
        workspace.setImportPreview(&imports.record);
    }

    // Which previews still show their item, in the order transition, title, effect, media.
    std::vector<bool> showing() const
    {
        return {transitions.record.target != nullptr, titles.record.target != nullptr,
                effects.record.target != nullptr, imports.record.target != nullptr};
    }

    // How many change requests the preview owners got.
    std::size_t requests() const
    {
        return transitions.targets.size() + titles.targets.size() + effects.targets.size() + imports.targets.size();
    }

    // The index in the stack; a new workspace stands at 0, the add-media page.
    int page() const { return workspace.findChild<QStackedWidget*>("stack")->currentIndex(); }

    Connection::Synchronizer synchronizer;
    EditorCollection::Controller<Transition::Object> transitionCollections;
    EditorCollection::Controller<Overlay::Preset> titleCollections;
    EditorCollection::Controller<Effect::Object> effectCollections;
    EditorCollection::Controller<Import::Object> importCollections;
    Transition::Object transition;
    Overlay::Preset title;
    // Effects are previewed by the kind's general type, so a mask can serve as the item.
    Effect::Mask effect;
    Import::Object import;
    PreviewOwner<Transition::Object> transitions;
    PreviewOwner<Overlay::Preset> titles;
    PreviewOwner<Effect::Object> effects;
    PreviewOwner<Import::Object> imports;
    WorkspaceWidget workspace;
};

TEST_F(WorkspaceWidgetTest, OpeningAPageClearsThePreviewsOfTheKindsItDoesNotShow)
{
    struct Row
    {
        char const* slot;
        void (WorkspaceWidget::*open)();
        int page;
        std::vector<bool> showing;
    };
    // The rows are ordered so that each opens a page other than the current one: 0 to 3, 1, 2, 4,
    // 0 and 5. Voice-over leaves all previews alone, the three collection pages keep only their
    // own kind, and add media and tools clear all four.
    Row const rows[] = {
        {"voice-over", &WorkspaceWidget::gotoVoiceOverPage, 3, {true, true, true, true}},
        {"transitions", &WorkspaceWidget::gotoTransitionsPage, 1, {true, false, false, false}},
        {"titles", &WorkspaceWidget::gotoTitlesPage, 2, {false, true, false, false}},
        {"effects", &WorkspaceWidget::gotoEffectsPage, 4, {false, false, true, false}},
        {"add media", &WorkspaceWidget::gotoAddMediaPage, 0, {false, false, false, false}},
        {"tools", &WorkspaceWidget::gotoToolsPage, 5, {false, false, false, false}},
    };
    for (Row const& row : rows)
    {
        // Filled again in each turn, because the page opened before has cleared some of them.
        transitions.record.target = &transition;
        titles.record.target = &title;
        effects.record.target = &effect;
        imports.record.target = &import;
        (workspace.*row.open)();
        EXPECT_EQ(page(), row.page) << row.slot;
        EXPECT_EQ(showing(), row.showing) << row.slot;
    }

    // A preview that shows nothing gets no request.
    std::size_t const sent = requests();
    // The last row has cleared all four previews, so opening the page again finds nothing to
    // clear.
    workspace.gotoToolsPage();
    EXPECT_EQ(requests(), sent);
}

TEST_F(WorkspaceWidgetTest, EveryPageSlotSignalsButOnlyAChangeOfPageIsAPageChange)
{
    QSignalSpy const changed(&workspace, &WorkspaceWidget::currentPageChanged);
    QSignalSpy const transitionsOpened(&workspace, &WorkspaceWidget::transitionsPageOpened);
    workspace.gotoTransitionsPage();
    workspace.gotoTransitionsPage();
    // The signal of the page itself comes with both calls, though the second finds the page
    // already open.
    EXPECT_EQ(transitionsOpened.count(), 2);
    // Only the move from the add-media page to the transitions counts.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(WorkspaceWidgetTest, APreviewRecordIsSharedWithItsCollectionUntilItIsTakenBack)
{
    workspace.gotoEffectsPage();
    // The collection exists only after its page has opened, so the search has to follow
    // gotoEffectsPage.
    auto* const effectsPage = workspace.findChild<EffectCollectionWidget*>("effectsCollection");
    ASSERT_NE(effectsPage, nullptr);
    EXPECT_TRUE(effectsPage->scene()->previewIsObserved(&effects.record));
    // Null takes the record back, and the collection has to stop observing it as well.
    workspace.setEffectPreview(nullptr);
    EXPECT_FALSE(effectsPage->scene()->previewIsObserved(&effects.record));
    // This page clears an effect preview that the workspace still holds, so a record kept by
    // mistake would get a request here.
    workspace.gotoTransitionsPage();
    EXPECT_TRUE(effects.targets.empty()) << "a preview no longer handed over is left alone";
    // The record still shows its item: taking it back neither asks for a change nor makes one.
    EXPECT_NE(effects.record.target, nullptr);
}

TEST_F(WorkspaceWidgetTest, TheBackButtonLeavesOnlyTheVoiceOverPage)
{
    QSignalSpy const back(&workspace, &WorkspaceWidget::backRequested);
    workspace.gotoToolsPage();
    workspace.restorePage();
    // The call is harmless on other pages; here it sends no signal.
    EXPECT_EQ(back.count(), 0);
    workspace.gotoVoiceOverPage();
    workspace.restorePage();
    EXPECT_EQ(back.count(), 1);
}

TEST_F(WorkspaceWidgetTest, ToolPanelsOpenFromElsewhereWithoutChangingThePage)
{
    workspace.show();
    struct Row
    {
        void (WorkspaceWidget::*open)();
        char const* header;
    };
    Row const rows[] = {{&WorkspaceWidget::gotoCropSettings, "cropControlsWidget"},
                        {&WorkspaceWidget::gotoRotateSettings, "rotateAndFlipControlsWidget"},
                        {&WorkspaceWidget::gotoColorCorrectionSettings, "colorControlsWidget"}};
    for (Row const& row : rows)
    {
        (workspace.*row.open)();
        // Lets events that the slot has posted run before the panel is looked at.
        QApplication::processEvents();
        // The panels belong to the tools page, which is number 5, yet the workspace stays on the
        // page it had.
        EXPECT_EQ(page(), 0);
        auto const* const header = workspace.findChild<ControlPanelHeader*>(row.header);
        ASSERT_NE(header, nullptr);
        EXPECT_TRUE(header->isExpanded()) << row.header;
    }
    workspace.hide();
}

// The tools page, the largest, is built only when it opens, by any of the ways to it, with the
// project handed over before.
TEST_F(WorkspaceWidgetTest, TheToolsPageIsBuiltWhenItFirstOpensWithWhatWasHandedOverBefore)
{
    Timeline::Object timeline;
    void (WorkspaceWidget::*const ways[])() = {&WorkspaceWidget::gotoToolsPage, &WorkspaceWidget::gotoCropSettings,
                                               &WorkspaceWidget::gotoRotateSettings,
                                               &WorkspaceWidget::gotoColorCorrectionSettings};
    // Each way gets a workspace of its own: the page is built once per workspace, so with a shared
    // one only the first way would build it.
    for (auto const way : ways)
    {
        WorkspaceWidget fresh;
        // The tools do not exist yet, so the workspace has to keep the timeline and hand it on
        // when it builds them.
        fresh.setTimeline(&timeline);
        EXPECT_EQ(fresh.findChild<ToolsetWidget*>("toolsFrame"), nullptr);
        (fresh.*way)();
        auto* const tools = fresh.findChild<ToolsetWidget*>("toolsFrame");
        ASSERT_NE(tools, nullptr);
        // The tools stand in their own page of the stack even when a panel slot caused them to be
        // built.
        EXPECT_EQ(tools->parentWidget()->objectName(), "redactingToolsPage");
        // Each tool has an agent of its own, so one tool left out would go unnoticed if only the
        // first were checked.
        for (AbstractTimelineTool* tool : tools->timelineTools())
            EXPECT_EQ(tool->agent().timeline(), &timeline);
        (fresh.*way)();
        // The way was taken twice; a second build would leave two widgets of this class.
        EXPECT_EQ(fresh.findChildren<ToolsetWidget*>().size(), 1) << "built once";
        // Taken back while the tools and the timeline both still exist.
        fresh.setTimeline(nullptr);
    }
}

// Only the add-media page is built with the workspace; each other page builds its content when it
// first opens, once, and its collection gets the preview handed over before.
TEST_F(WorkspaceWidgetTest, EachHiddenPageIsBuiltWhenItFirstOpensWithThePreviewHandedOverBefore)
{
    struct Row
    {
        void (WorkspaceWidget::*open)();
        char const* page;
        char const* content;
        // Whether the content got the preview of its kind; the voice-over page shows none.
        std::function<bool(QWidget*)> seesItsPreview;
    };
    // The casts are unchecked, so a row's content name must belong to the collection class that
    // its function casts to. The names are the widgets' object names and must match them exactly,
    // "tileCollection" included.
    Row const rows[] = {
        {&WorkspaceWidget::gotoTransitionsPage, "transitionCollectionPage", "transitionCollection",
         [this](QWidget* w) {
             return static_cast<TransitionCollectionWidget*>(w)->scene()->previewIsObserved(&transitions.record);
         }},
        {&WorkspaceWidget::gotoTitlesPage, "titleCollectionPage", "tileCollection",
         [this](QWidget* w) {
             return static_cast<TitleCollectionWidget*>(w)->scene()->previewIsObserved(&titles.record);
         }},
        {&WorkspaceWidget::gotoEffectsPage, "effectsCollectionPage", "effectsCollection",
         [this](QWidget* w) {
             return static_cast<EffectCollectionWidget*>(w)->scene()->previewIsObserved(&effects.record);
         }},
        {&WorkspaceWidget::gotoVoiceOverPage, "voiceOverPage", "voiceOverWidget", nullptr},
    };
    EXPECT_NE(workspace.findChild<ImportCollectionWidget*>("addMediaCollection"), nullptr);
    for (Row const& row : rows)
    {
        // Shows that opening the pages of the rows before has not built this one along with them.
        EXPECT_EQ(workspace.findChild<QWidget*>(row.content), nullptr) << row.content;
        (workspace.*row.open)();
        (workspace.*row.open)();
        // The page was opened twice, and findChildren would return a second copy that findChild
        // hides.
        QList<QWidget*> const built = workspace.findChildren<QWidget*>(row.content);
        // Asserted, not expected, because the lines below take the first element.
        ASSERT_EQ(built.size(), 1) << row.content;
        EXPECT_EQ(built[0]->parentWidget()->objectName(), row.page);
        // The voice-over row holds an empty function, and calling that would throw.
        if (row.seesItsPreview)
            EXPECT_TRUE(row.seesItsPreview(built[0])) << row.content;
    }
}

// The voice-over page's content is built once, for its recording or its page, whichever comes
// first, with the playback handed over before; it enters its page only when the page opens.
TEST_F(WorkspaceWidgetTest, TheVoiceOverPageIsBuiltOnceForItsRecordingWithThePlaybackHandedOverBefore)
{
    // Searches all widgets of the application, because content built for a recording is not yet a
    // child of the workspace and findChild would miss it.
    auto const built = [] {
        QList<VoiceOverWidget*> pages;
        for (QWidget* widget : QApplication::allWidgets())
        {
            if (auto* const page = qobject_cast<VoiceOverWidget*>(widget))
                pages.append(page);
        }
        return pages;
    };
    // Declared before the workspace, so it outlives the page that observes it.
    Playback::Object playback;
    WorkspaceWidget fresh;
    fresh.setPlayback(&playback);
    // The fixture's own workspace counts here as well; it has not opened its voice-over page, so
    // the list is empty.
    EXPECT_TRUE(built().isEmpty());

    // Builds the content for recording, without opening the page.
    fresh.init();
    QList<VoiceOverWidget*> const pages = built();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0]->playbackIsObserved(&playback));
    EXPECT_EQ(fresh.findChild<VoiceOverWidget*>("voiceOverWidget"), nullptr) << "placed before its page opens";

    fresh.gotoVoiceOverPage();
    fresh.init();
    // Opening the page and a second init must both use the widget that is there; comparing the
    // lists compares the pointers.
    EXPECT_EQ(built(), pages);
    EXPECT_EQ(pages[0]->parentWidget()->objectName(), "voiceOverPage");
    // Null has to reach the content that is already built, not only the value kept for a later
    // build.
    fresh.setPlayback(nullptr);
    EXPECT_FALSE(pages[0]->playbackIsObserved(&playback));
}

// The stock of a kind registered before its page first opens, the way the stock groups register
// (categories, a description, then the items one by one), shows in the page built then as in a
// page that was there all along: the items in their order of registration (which is not the
// order of their addresses here), with their statuses, the category list with the first row
// chosen and its description, and the items of the category chosen next.
template <class T, class Entry, class Collection>
void expectStockRegisteredBeforeShown(WorkspaceWidget& workspace, void (WorkspaceWidget::*open)(), char const* name)
{
    CollectionTest::StockGroup<T> group;
    group.categories({"category_all", "category_other"});
    group.describe("category_all", "every entry");
    // Entry is the type that is made and T the kind it is registered as; they differ for effects,
    // where a Mask is registered as an Object.
    Entry entries[3];
    struct Registration
    {
        int entry;
        char const* tag;
        std::deque<std::string> categories;
        int status;
    };
    // Registered in the order 2, 0, 1, so a page that sorted by address would show 0, 1, 2 and
    // fail. The statuses 3, 1, 0 all differ, so a mix-up between items shows as well.
    Registration const registrations[] = {
        {2, "third", {"category_all", "category_other"}, 3},
        {0, "first", {"category_all"}, 1},
        {1, "second", {"category_all", "category_other"}, 0},
    };
    for (Registration const& registration : registrations)
    {
        Entry& entry = entries[registration.entry];
        entry.tag = registration.tag;
        // The braces give the fields that are not set below their default values instead of
        // leaving them undefined.
        EditorCollection::RegisterItemRequest<T> request{};
        request.target = &entry;
        request.categories = registration.categories;
        request.status = registration.status;
        group.publish(request);
    }
    // Were the page there already, the stock would have reached it live and the test would not
    // cover a late build.
    ASSERT_EQ(workspace.findChild<Collection*>(name), nullptr) << name;

    (workspace.*open)();
    auto* const page = workspace.findChild<Collection*>(name);
    ASSERT_NE(page, nullptr) << name;
    auto const& items = page->scene()->collectionItems();
    ASSERT_EQ(items.size(), 3) << name;
    // Position i in the page belongs to registration i, which leads to its entry: position 0 must
    // show entries[2].
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(items[i]->item(), &entries[registrations[i].entry]) << name << " item " << i;
        EXPECT_EQ(items[i]->status(), registrations[i].status) << name << " item " << i;
        EXPECT_TRUE(items[i]->isVisible()) << name << " item " << i;
    }
    // The type of page depends on the template parameter, so the word template is needed for the
    // bracket after findChild to be read as template arguments.
    auto* const list = page->template findChild<QListWidget*>("categories");
    ASSERT_EQ(list->count(), 2) << name;
    // The category's id is kept in the row's user data, apart from the text that is displayed.
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toString(), "category_all") << name;
    ASSERT_EQ(list->selectedItems().size(), 1) << name;
    EXPECT_EQ(list->row(list->selectedItems().front()), 0) << name;
    EXPECT_EQ(page->template findChild<QLabel*>("description")->text(), "every entry") << name;

    // The first row was chosen by the page itself; it is dropped so that only the second category
    // counts.
    list->clearSelection();
    list->item(1)->setSelected(true);
    // Position 1 is "first", registered under category_all alone, so it disappears; the other two
    // are in both categories and stay.
    EXPECT_FALSE(items[1]->isVisible()) << name;
    EXPECT_TRUE(items[0]->isVisible() && items[2]->isVisible()) << name;
}

TEST_F(WorkspaceWidgetTest, AHiddenPageBuiltLateShowsTheStockRegisteredBefore)
{
    // All three calls share one workspace, and each opens a page that none of the calls before has
    // built.
    expectStockRegisteredBeforeShown<Transition::Object, Transition::Object, TransitionCollectionWidget>(
        workspace, &WorkspaceWidget::gotoTransitionsPage, "transitionCollection");
    expectStockRegisteredBeforeShown<Overlay::Preset, Overlay::Preset, TitleCollectionWidget>(
        workspace, &WorkspaceWidget::gotoTitlesPage, "tileCollection");
    expectStockRegisteredBeforeShown<Effect::Object, Effect::Mask, EffectCollectionWidget>(
        workspace, &WorkspaceWidget::gotoEffectsPage, "effectsCollection");
}

TEST_F(WorkspaceWidgetTest, TheAddMediaButtonsAskForFilesAndTheSiblingApplications)
{
    QList<QAbstractButton*> const siblings = workspace.actionButtons();
    // Asserted because both elements are used below; their order is part of what is checked.
    ASSERT_EQ(siblings.size(), 2);
    EXPECT_EQ(siblings[0]->objectName(), "recordVideoButton");
    EXPECT_EQ(siblings[0]->property("integrationTag").toString(), "taldor");
    EXPECT_EQ(siblings[1]->objectName(), "captureScreencastButton");
    EXPECT_EQ(siblings[1]->property("condition").toString(), "oxbrin");

    workspace.show();
    // The spies are in place before the clicks, or the signals would be missed.
    QSignalSpy const files(&workspace, &WorkspaceWidget::addFilesRequested);
    QSignalSpy const folders(&workspace, &WorkspaceWidget::addDirectoryRequested);
    for (char const* name : {"addMediaButton", "addDirectoryButton"})
    {
        auto* const button = workspace.findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    // One click on each button gives one signal of each kind, so neither button also sets off the
    // other's request.
    EXPECT_EQ(files.count(), 1);
    EXPECT_EQ(folders.count(), 1);
    QByteArray const folder = qgetenv("PELORIN_SCREENSHOTS");
    // Pictures are saved only when the variable names a folder; without it the test ends after the
    // checks above.
    if (!folder.isEmpty())
    {
        QFile sheet(QStringLiteral(":/themes/Default/Default.qss"));
        // If the sheet cannot be opened, the pictures are taken without the theme.
        if (sheet.open(QIODevice::ReadOnly))
            qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        workspace.resize(572, 433);
        workspace.grab().save(QString::fromUtf8(folder) + "/workspace-add-media.png");
        QWidget* const buttons = workspace.findChild<QWidget*>("addMediaWidget");
        // Changes the size of the button area alone, after the picture of the whole page has been
        // taken.
        buttons->resize(400, 200);
        buttons->grab().save(QString::fromUtf8(folder) + "/workspace-add-media-buttons.png");
        workspace.gotoVoiceOverPage();
        workspace.grab().save(QString::fromUtf8(folder) + "/workspace-voice-over.png");
        // The sheet applies to the whole application and would otherwise stay for the tests that
        // follow.
        qApp->setStyleSheet(QString());
    }
    workspace.hide();
}

// The pages' titles are in the language of the moment, whether a page was opened before the
// language changed or only after.
TEST_F(WorkspaceWidgetTest, ThePagesSpeakTheLanguageOfTheMomentWhetherOpenedBeforeOrAfterItChanges)
{
    // The two turns differ in whether a page besides the add-media page was already built when the
    // language changes.
    for (bool const openedBefore : {true, false})
    {
        WorkspaceWidget fresh;
        if (openedBefore)
            fresh.gotoTitlesPage();
        BracketTranslation translation;
        // Installed before the event is sent, because the texts are looked up again while the
        // event is handled.
        QCoreApplication::installTranslator(&translation);
        QEvent change(QEvent::LanguageChange);
        // Sent straight to the widget, so no event loop has to run before the texts are checked.
        QCoreApplication::sendEvent(&fresh, &change);
        // In both turns this page is built only now, so its title must come out translated from
        // the start.
        fresh.gotoTransitionsPage();
        auto* const title = fresh.findChild<QWidget*>("transitionCollectionPage")->findChild<QLabel*>();
        ASSERT_NE(title, nullptr) << openedBefore;
        EXPECT_EQ(title->text().toStdString(), "[Add transitions]") << openedBefore;
        // This label was built with the workspace, before the translator was installed, so it is
        // right only if the event made the page look its texts up again.
        EXPECT_EQ(fresh.findChild<QLabel*>("addMediaLabel")->text().toStdString(), "[Import media files]") << openedBefore;
        // Removed at the end of each turn, so the next workspace starts out untranslated again.
        QCoreApplication::removeTranslator(&translation);
    }
}

} // namespace
