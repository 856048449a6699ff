#include "MainWindowFixture.h"
#include "BracketTranslation.h"

#include "Player/AbstractPlayerPanel.h"
#include "Workspace/PlayerEditWidget.h"

#include "Progress/Object.h"
#include "Progress/View.h"
#include "Types/String.h"

#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QSet>
#include <QTranslator>

namespace {

// A project path below a plain file, where nothing can be written (whoever runs the tests), with
// a name that the warning must show as text.
QString unwritablePath(QString const& blocker)
{
    QFile file(blocker);
    file.open(QIODevice::WriteOnly);
    return blocker + QStringLiteral("/<b>film</b>.") + TestApplicationSetup::projectExtension;
}

// The text of the save indicator's page on the screen: its label's, whether the page is the
// label or holds it; empty for a page without one.
QString shownSaveState(QStackedWidget const* indicator)
{
    QWidget* const page = indicator->currentWidget();
    auto* const label = qobject_cast<QLabel*>(page) != nullptr ? qobject_cast<QLabel*>(page) : page->findChild<QLabel*>();
    return label != nullptr && label->isVisibleTo(indicator) ? label->text() : QString();
}

TEST_F(MainWindowTest, SaveAsReportsAFailedSaveAndKeepsTheRecentListAsItWas)
{
    editProject();
    QString const target = unwritablePath(path("locked"));
    ScriptedDialogs dialogs({{target}});
    BoxAnswerer warning(BoxAnswerer::click(QMessageBox::Ok));
    EXPECT_FALSE(window->saveProjectAs());
    EXPECT_FALSE(provider()->isSaved());
    EXPECT_TRUE(provider()->savePath().isEmpty());
    EXPECT_TRUE(Filesystem::recentProjects().isEmpty());
    ASSERT_TRUE(warning.answered);
    EXPECT_EQ(warning.title, QStringLiteral("Can't save project"));
    EXPECT_TRUE(warning.text.contains(QStringLiteral("&lt;b&gt;film&lt;/b&gt;")));
}

TEST_F(MainWindowTest, SaveAsToAWritableFileIsRecentAndNamesTheWindowByAllButTheLastExtension)
{
    QString const target = path(QStringLiteral("My.film.") + projectExtension);
    ScriptedDialogs dialogs({{target}});
    ASSERT_TRUE(window->saveProjectAs());
    EXPECT_TRUE(provider()->isSaved());
    EXPECT_EQ(Filesystem::recentProjects(), QStringList{target});
    window->updateWindowTitle();
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - My.film [*]")));
    EXPECT_FALSE(window->isWindowModified());
    // The indicator shows Saving, then Saved, then nothing.
    auto* const indicator = window->findChild<QStackedWidget*>("stackedSaveState");
    EXPECT_EQ(indicator->currentIndex(), 2);
    EXPECT_EQ(shownSaveState(indicator), QStringLiteral("Saving..."));
    EXPECT_TRUE(waitUntil([&] { return indicator->currentIndex() == 1; }));
    EXPECT_EQ(shownSaveState(indicator), QStringLiteral("Saved"));
    EXPECT_TRUE(waitUntil([&] { return indicator->currentIndex() == 0; }));
    EXPECT_EQ(shownSaveState(indicator), QString());
}

TEST_F(MainWindowTest, TheSaveIndicatorSpeaksTheLanguageOfTheMoment)
{
    ScriptedDialogs dialogs({{path(QStringLiteral("talk.") + projectExtension)}});
    ASSERT_TRUE(window->saveProjectAs());
    auto* const indicator = window->findChild<QStackedWidget*>("stackedSaveState");
    BracketTranslation translation;
    QCoreApplication::installTranslator(&translation);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(window.get(), &change);
    EXPECT_EQ(shownSaveState(indicator).toStdString(), "[Saving...]");
    QCoreApplication::removeTranslator(&translation);
    QCoreApplication::sendEvent(window.get(), &change);
    EXPECT_EQ(shownSaveState(indicator).toStdString(), "Saving...");
}

TEST_F(MainWindowTest, AProjectComesBackAsItWasSavedAfterANewProject)
{
    editProject();
    QString const project = path(QStringLiteral("trip.") + projectExtension);
    {
        ScriptedDialogs dialogs({{project}});
        ASSERT_TRUE(window->saveProjectAs());
    }
    Timeline::Object const saved = *provider()->timeline;
    window->newProject();
    EXPECT_TRUE(provider()->timeline->clips.empty());
    EXPECT_TRUE(provider()->savePath().isEmpty());
    window->openProject(project);
    ASSERT_TRUE(waitUntil([&] { return provider()->timeline->clips.size() == saved.clips.size(); }));
    EXPECT_EQ(provider()->savePath(), project);
    EXPECT_TRUE(provider()->isSaved());
    EXPECT_EQ(Filesystem::recentProjects().value(0), project);
}

// What the user answers when a project's media file is gone, and what the clip plays then.
struct MissingFileRow
{
    char const* name;
    char const* button;
    // Whether the search for the missing file finds it where it went.
    bool browseFinds;
    bool loaded;
    bool movedPath;
};

class MissingMediaTest
    : public MainWindowTest
    , public ::testing::WithParamInterface<MissingFileRow>
{
};

TEST_P(MissingMediaTest, IsAskedForOnceAndAnsweredAsChosen)
{
    QString const photo = path("beach.jpg");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(SharedTestMedia("picture.jpg")), photo));
    provider()->addFile(photo);
    ASSERT_TRUE(waitUntil([&] { return !provider()->timeline->clips.empty(); }));
    QString const project = path(QStringLiteral("trip.") + projectExtension);
    {
        ScriptedDialogs dialogs({{project}});
        ASSERT_TRUE(window->saveProjectAs());
    }
    QString const moved = path("moved/beach.jpg");
    QDir().mkpath(path("moved"));
    ASSERT_TRUE(QFile::rename(photo, moved));
    window->newProject();

    ScriptedDialogs dialogs(GetParam().browseFinds ? QList<QStringList>{{moved}} : QList<QStringList>{});
    BoxAnswerer question(BoxAnswerer::click(QString::fromLatin1(GetParam().button)));
    window->openProject(project);
    EXPECT_TRUE(question.answered);
    EXPECT_EQ(question.title, QStringLiteral("Can't open the file"));
    // A file that stays missing is reported once the load is done.
    MessageBoxCloser reports;
    if (!GetParam().loaded)
    {
        EXPECT_TRUE(provider()->timeline->clips.empty());
        return;
    }
    ASSERT_TRUE(waitUntil([&] { return provider()->timeline->clips.size() == 1; }));
    Timeline::Clip const* const clip = provider()->timeline->clips.begin()->first;
    ASSERT_NE(clip->pathOriginal, nullptr);
    EXPECT_EQ(QString(*clip->pathOriginal), GetParam().movedPath ? moved : photo);
    if (!GetParam().movedPath)
        EXPECT_TRUE(waitUntil([&] { return reports.titles.contains(QStringLiteral("Can't open files")); }));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, MissingMediaTest,
    ::testing::Values(MissingFileRow{"Skip", "Skip", false, true, false},
                      MissingFileRow{"BrowseFindsIt", "Browse", true, true, true},
                      MissingFileRow{"Abort", "Abort", false, false, false}),
    [](auto const& info) { return std::string(info.param.name); });


TEST_F(MainWindowTest, AnEditOfASessionThatEndedWithoutClosingIsOfferedAndRestored)
{
    editProject();
    now += 60000;
    ASSERT_TRUE(waitUntil([&] { return provider()->hasAutoSave(); }));
    std::size_t const clips = provider()->timeline->clips.size();
    // The window goes as in a killed process: nothing asks, nothing is flushed.
    window.reset();
    window = std::make_unique<MainWindow>();
    window->show();
    ASSERT_TRUE(provider()->hasAutoSave());
    BoxAnswerer offer(BoxAnswerer::click(QMessageBox::Yes));
    bool ready = false;
    QObject::connect(window.get(), &MainWindow::windowReady, [&] { ready = true; });
    window->start();
    EXPECT_TRUE(offer.answered);
    EXPECT_EQ(offer.title, QStringLiteral("Recover editing session"));
    EXPECT_TRUE(ready);
    ASSERT_TRUE(waitUntil([&] { return provider()->timeline->clips.size() == clips; }));
}


TEST_F(MainWindowTest, LeavingTheVoiceOverPageReturnsToThePageShownBefore)
{
    // A voice-over is recorded over something.
    editProject();
    auto* const titles = window->findChild<QToolButton*>("titlesButton");
    auto* const media = window->findChild<QToolButton*>("mediaButton");
    auto* const voiceOver = window->findChild<QWidget*>("editPanel")->findChild<QToolButton*>("voiceOverButton");
    ASSERT_NE(voiceOver, nullptr);
    // The button is available once the player stands on the clip.
    ASSERT_TRUE(waitUntil([&] { return voiceOver->isEnabled(); }));
    // At start going back leads to the media page.
    QTest::mouseClick(voiceOver, Qt::LeftButton);
    EXPECT_FALSE(media->isChecked());
    window->goBack();
    EXPECT_TRUE(media->isChecked());
    QTest::mouseClick(titles, Qt::LeftButton);
    QTest::mouseClick(voiceOver, Qt::LeftButton);
    EXPECT_TRUE(voiceOver->isChecked());
    EXPECT_FALSE(titles->isChecked());
    window->goBack();
    EXPECT_TRUE(titles->isChecked());
    EXPECT_FALSE(voiceOver->isChecked());
}

// A click opens a page, and so does a toggle that checks the page's button without a click, as
// an assistive tool's "toggle" action does; going back after the voice-over returns to either.
TEST_F(MainWindowTest, EachPageOpensByAClickOrByAToggleOfItsButton)
{
    struct Row { char const* button; char const* page; };
    Row const rows[] = {{"transitionsButton", "transitionCollectionPage"}, {"titlesButton", "titleCollectionPage"},
                        {"effectsButton", "effectsCollectionPage"}, {"settingsButton", "redactingToolsPage"},
                        {"mediaButton", "addMediaPage"}};
    auto* const stack = window->findChild<QWidget*>("workspaceWidget")->findChild<QStackedWidget*>("stack");
    ASSERT_NE(stack, nullptr);
    for (bool const click : {true, false})
        for (Row const& row : rows)
        {
            auto* const button = window->findChild<QToolButton*>(row.button);
            ASSERT_NE(button, nullptr) << row.button;
            if (click)
                QTest::mouseClick(button, Qt::LeftButton);
            else
                button->toggle();
            EXPECT_TRUE(button->isChecked()) << row.button;
            EXPECT_EQ(stack->currentWidget()->objectName(), QString::fromLatin1(row.page)) << row.button << click;
        }
    window->gotoVoiceOverPage(true);
    window->findChild<QToolButton*>("titlesButton")->toggle();
    EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("titleCollectionPage"));
    window->gotoVoiceOverPage(true);
    window->goBack();
    EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("titleCollectionPage"));
}

// The voice-over page takes its content in when it first opens, after the window registered its
// controls: its start button follows the voice-over's condition all the same.
TEST_F(MainWindowTest, TheVoiceOverPageStartsRecordingOnlyOverSomething)
{
    window->gotoVoiceOverPage(true);
    auto* const start = window->findChild<QWidget*>("voiceOverWidget")->findChild<QToolButton*>("startButton");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(waitUntil([&] { return !start->isEnabled(); })) << "nothing to record over";
    editProject();
    EXPECT_TRUE(waitUntil([&] { return start->isEnabled(); }));
}

// The player's panels are built at the first edit on the player, after the window registered its
// controls: their Undo buttons follow the undo condition all the same.
TEST_F(MainWindowTest, ThePlayerPanelsUndoFollowsItsConditionOnceThePanelsAreBuilt)
{
    auto* const strip = window->findChild<PlayerEditWidget*>("playerEditWidget");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->findChild<AbstractPlayerPanel*>(), nullptr) << "the window comes up without them";
    for (AbstractPlayerPanel* const panel : strip->playerPanels())
    {
        auto* const undo = panel->findChild<QToolButton*>("pushButtonUndo");
        ASSERT_NE(undo, nullptr) << panel->objectName().toStdString();
        EXPECT_TRUE(waitUntil([&] { return !undo->isEnabled(); })) << "nothing to undo";
    }
    editProject();
    for (AbstractPlayerPanel* const panel : strip->playerPanels())
    {
        auto* const undo = panel->findChild<QToolButton*>("pushButtonUndo");
        EXPECT_TRUE(waitUntil([&] { return undo->isEnabled(); })) << panel->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, ClosingWithoutSavingLetsTheWindowGo)
{
    editProject();
    BoxAnswerer question(BoxAnswerer::click(QMessageBox::Discard));
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(question.answered);
}

TEST_F(MainWindowTest, AnOpenDuringAModalFlowRunsOnceWhenTheFlowIsOver)
{
    QStringList order;
    {
        Waiter flow;
        QObject::connect(&flow, &Waiter::cancelled, [&] { order << QStringLiteral("cancelled"); });
        flow.defer([&] { order << QStringLiteral("first"); });
        flow.defer([&] {
            order << QStringLiteral("second");
            EXPECT_FALSE(flow.isActive());
        });
        flow.cancel();
        EXPECT_TRUE(flow.isCancelled());
        order << QStringLiteral("end of flow");
    }
    EXPECT_EQ(order, (QStringList{"cancelled", "end of flow", "first", "second"}));
}

// The user answers Save to the unsaved-changes question, and the save does not happen.
struct FailedSaveRow
{
    char const* name;
    bool cancelDialog;
};

class FailedSaveAtCloseTest
    : public MainWindowTest
    , public ::testing::WithParamInterface<FailedSaveRow>
{
};

TEST_P(FailedSaveAtCloseTest, KeepsTheWindowOpen)
{
    editProject();
    QString const target = unwritablePath(path("locked"));
    ScriptedDialogs dialogs(GetParam().cancelDialog ? QList<QStringList>{} : QList<QStringList>{{target}});
    BoxAnswerer question(BoxAnswerer::click(QMessageBox::Save));
    MessageBoxCloser warnings;
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(provider()->isSaved());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, FailedSaveAtCloseTest,
    ::testing::Values(FailedSaveRow{"SaveAsCancelled", true}, FailedSaveRow{"WriteError", false}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ProjectActionsWaitWhileAProjectLoads)
{
    QString const damaged = makeFile(QStringLiteral("damaged.") + projectExtension);
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a project");
    file.close();
    bool openEnabledDuringLoad = true;
    bool timelineEnabledDuringLoad = true;
    MessageBoxCloser closer;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (provider()->isLoading())
        {
            openEnabledDuringLoad = action("actionOpenProject")->isEnabled();
            timelineEnabledDuringLoad = window->findChild<QWidget*>("timelineHolder")->isEnabled();
        }
    });
    probe.start(0);
    window->loadProject(damaged);
    probe.stop();
    EXPECT_FALSE(openEnabledDuringLoad);
    EXPECT_FALSE(timelineEnabledDuringLoad);
    EXPECT_TRUE(action("actionOpenProject")->isEnabled());
    EXPECT_EQ(closer.titles, QStringList{QStringLiteral("Can't load project file")});
    // A refused project is no load in progress: the start offers a new project after it.
    EXPECT_FALSE(provider()->isLoading());
}

TEST_F(MainWindowTest, CommandsOfOtherApplicationsAddOnlyExistingMediaFiles)
{
    struct Row
    {
        QString path;
        bool accepted;
    };
    QString const photo = makeFile("photo.jpg");
    std::vector<Row> const rows = {
        {photo, true},
        {path("gone.jpg"), false},
        {makeFolder("folder.jpg"), false},
        {QStringLiteral("photo.jpg"), false},
        {makeFile(QStringLiteral("film.") + projectExtension), false},
        {makeFile("notes.txt"), false},
    };
    for (Row const& row : rows)
        EXPECT_EQ(MainWindow::CommandProvider::isAcceptable(row.path), row.accepted) << row.path.toStdString();
}

} // namespace

namespace {

// Long work of some part of the program, shown by its modal progress over the window.
class LongWork : protected Progress::View
{
public:
    LongWork()
        : Message::Details::Agent("LongWork")
    {
        Types::String const title("Copying");
        record = new Progress::Object;
        record->title = &title;
        doAdd(record, false);
    }

    void finish() { doRemove(record); }

private:
    Progress::Object* record;
};

// The modal progress of long work had the keyboard and goes: the window is active again, so
// that the keys of its menus reach it without a click.
TEST_F(MainWindowTest, TheWindowIsActiveAgainWhenTheProgressOfLongWorkIsOver)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    LongWork work;
    ASSERT_TRUE(waitUntil([&] {
        auto* const dialog = window->findChild<QProgressDialog*>();
        return dialog != nullptr && QApplication::activeWindow() == dialog;
    }));
    work.finish();
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window.get(); }));
    auto* const file = window->findChild<QMenu*>("menuFile");
    QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return file->isVisible(); }));
    file->close();
}

} // namespace

// The edit toolbar over the timeline shows its buttons' pictures from the Default theme inside
// the main window too, where the window's form names the panel after its own member.
TEST_F(MainWindowTest, TheEditToolbarShowsItsPicturesInTheWindow)
{
    QFile sheet(QStringLiteral(":/themes/Default/Default.qss"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    window->show();
    QWidget* const panel = window->findChild<QWidget*>(QStringLiteral("editPanel"));
    ASSERT_NE(panel, nullptr);
    for (char const* name : {"voiceOverButton", "splitButton", "deleteButton"})
    {
        auto* const button = panel->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QImage const picture = button->grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                colours.insert(picture.pixel(x, y));
        EXPECT_GT(colours.size(), 2) << name << " shows no picture";
    }
    qApp->setStyleSheet(QString());
}
