/*
 * Checks how Action::parse turns dynamic properties on menus and actions into shortcuts,
 * visibility, links, languages and recent projects. Most tests build a small menu or action, set
 * its tags, parse it, and then trigger it or press keys and count the signals. Tags have to be set
 * before the parse that reads them. The link, language and recent-project tests also use state of
 * the one test application, so the fixtures put a customization in place or empty the recent list
 * around each test.
 */
#include "ActionParse.h"
#include "Application.h"
#include "ApplicationTestSupport.h"
#include "BoxAnswerer.h"
#include "DialogTestSupport.h"
#include "Project.h"
#include "RecentProjectsActionHandler.h"

#include "Settings/RecentLists.h"

#include "Zanvel/App/ActionParser.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Without a name, the value serves as the visible text and the object name stays empty. The parent
// owns the action and deletes it.
QAction* taggedAction(QObject* parent, char const* property, QString const& value, QString const& name = {})
{
    auto* const action = new QAction(name.isEmpty() ? value : name, parent);
    action->setObjectName(name);
    action->setProperty(property, value);
    return action;
}

// The program's own keys beside the common ones, each action given its keys by its tag.
TEST(ApplicationActionsTest, ActionsTakeTheKeysOfTheirHotkeyTag)
{
    struct Case
    {
        char const* tag;
        QList<QKeySequence> keys;
    };
    // The lists are compared in order, so zoomIn must have the platform's own bindings first and
    // Ctrl+= last. An unknown tag must leave the action without keys.
    Case const cases[] = {
        {"openProject", {QKeySequence("Ctrl+F")}},
        {"saveAs", {QKeySequence("Ctrl+Shift+S")}},
        {"split", {QKeySequence("Ctrl+B")}},
        {"nextFrame", {QKeySequence("Ctrl+Right")}},
        {"prevFrame", {QKeySequence("Ctrl+Left")}},
        {"forward", {QKeySequence("Ctrl+Shift+Right")}},
        {"backward", {QKeySequence("Ctrl+Shift+Left")}},
        {"fullscreen", {QKeySequence("Ctrl+Shift+F")}},
        {"zoomIn", QKeySequence::keyBindings(QKeySequence::ZoomIn) << QKeySequence("Ctrl+=")},
        {"save", QKeySequence::keyBindings(QKeySequence::Save)},
        {"playpause", {QKeySequence("Space")}},
        {"help", {QKeySequence("F1")}},
        {"noSuchCommand", {}},
    };
    QObject owner;
    for (Case const& test : cases)
    {
        QAction* const action = taggedAction(&owner, "hotkeyTag", test.tag);
        Action::parse(action);
        EXPECT_EQ(action->shortcuts(), test.keys) << test.tag;
    }
}

// A key works wherever the focus is in the window; a tagged player action answers in any
// window of the application.
TEST(ApplicationActionsTest, APressedKeyTriggersItsAction)
{
    QMainWindow window;
    QMenu* const file = window.menuBar()->addMenu("File");
    QAction* const open = taggedAction(file, "hotkeyTag", "openProject");
    QAction* const next = taggedAction(file, "hotkeyTag", "nextFrame");
    // This has to be set before the parse below; "openProject" goes without it to serve as the
    // contrast.
    next->setProperty("hotkeyContextTag", "application");
    file->addActions({open, next});
    Action::parse(window.menuBar());
    window.show();
    // Shortcuts with window context fire just in the active window, so the key press must wait for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy opened(open, &QAction::triggered);
    QSignalSpy stepped(next, &QAction::triggered);

    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(opened.count(), 1);

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Both keys go to the second window. The application-wide one raises its count to 1, while the
    // count of the other stays at the 1 from the first window.
    QTest::keyClick(&other, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(&other, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(stepped.count(), 1);
    EXPECT_EQ(opened.count(), 1) << "a window's own key stays in its window";
}

// The application menu of the other platform is hidden with every entry, so that none of its
// keys answers here; the Exit action of this platform answers the quit key in its place.
TEST(ApplicationActionsTest, ControlsOfTheOtherPlatformAreHiddenAndExitTakesTheQuitKey)
{
    QMainWindow window;
    QMenuBar* const bar = window.menuBar();
    bar->setProperty("platformTag", QString());
    QMenu* const macMenu = bar->addMenu(" MacOSMenu");
    macMenu->setProperty("platformTag", "mac");
    // Neither this action nor the submenu below carries a platform tag of its own, so they can be
    // hidden only through the tag of the menu that holds them.
    QAction* const macQuit = taggedAction(macMenu, "hotkeyTag", "quit", "action_Quit");
    QAction* const hide = taggedAction(macMenu, "hotkeyTag", "hide", "action_Hide");
    hide->setProperty("macSpecificTag", "hide");
    QMenu* const language = macMenu->addMenu(" Language");
    macMenu->addActions({macQuit, hide});
    QMenu* const file = bar->addMenu(" &File");
    // Exit has a platform tag but no hotkey tag, so its Ctrl+Q has to come from the parse
    // replacing the hidden quit action.
    QAction* const exit = taggedAction(file, "platformTag", "win", "actionExit");
    QAction* const save = taggedAction(file, "hotkeyTag", "save", "actionSaveProject");
    file->addActions({save, exit});
    QMenu* const settings = bar->addMenu(" &Settings");
    settings->setProperty("platformTag", "win");

    Action::parse(bar);

    EXPECT_FALSE(macMenu->menuAction()->isVisible());
    EXPECT_FALSE(language->menuAction()->isVisible());
    EXPECT_FALSE(macQuit->isVisible());
    EXPECT_FALSE(hide->isVisible());
    EXPECT_TRUE(exit->isVisible());
    EXPECT_TRUE(settings->menuAction()->isVisible());
    EXPECT_TRUE(file->menuAction()->isVisible());
    EXPECT_TRUE(exit->shortcuts().contains(QKeySequence("Ctrl+Q"))) << "also where the desktop names no quit key";

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Visibility alone would not show that the hidden entries have lost their keys. If two active
    // actions shared Ctrl+Q, Qt would treat the key as ambiguous and trigger neither, so a count
    // of 1 for Exit also shows that the other one no longer competes.
    QSignalSpy exited(exit, &QAction::triggered);
    QSignalSpy quitOnMac(macQuit, &QAction::triggered);
    QSignalSpy hidden(hide, &QAction::triggered);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(exited.count(), 1);
    EXPECT_EQ(quitOnMac.count(), 0);
    EXPECT_EQ(hidden.count(), 0);
}

// A customization with addresses for some links, in place of the delivered one (which has
// none) while a test runs.
class LinksTest : public ::testing::Test
{
protected:
    // The FAQ key is present but empty, and the homepage has a file address: two different reasons
    // for a link not to open.
    CustomizationInUse const links{"[Product]\nApplicationName=Pelorin\n[Links]\n"
                                   "HELP_URL_menu=https://help.example/menu\n"
                                   "HELP_URL_about=https://help.example/about\n"
                                   "FAQ_URL_menu=\n"
                                   "HOMEPAGE_URL_menu=file:///etc/passwd\n"};
};

// A plain tag takes the entry ending in "_menu", so HELP_URL reads HELP_URL_menu, and a tag with
// "_SRC_about" reads HELP_URL_about. A tag with two sources falls back to the menu's address,
// while an empty source or an empty entry resolves to an empty string.
TEST_F(LinksTest, ALinkTagResolvesWithItsSourceOrTheMenus)
{
    struct Case
    {
        char const* tag;
        char const* address;
    };
    Case const cases[] = {
        {"HELP_URL", "https://help.example/menu"},
        {"HELP_URL_SRC_about", "https://help.example/about"},
        {"HELP_URL_SRC_about_SRC_more", "https://help.example/menu"},
        {"HELP_URL_SRC_", ""},
        {"FAQ_URL", ""},
    };
    for (Case const& test : cases)
        EXPECT_EQ(testApplication().resolveLink(test.tag), test.address) << test.tag;
}

// Only web addresses open, in the browser; a link without an address is not offered.
TEST_F(LinksTest, ALinkActionOpensItsWebPage)
{
    // One catcher for each scheme lets the test tell an opened web page from an opened file.
    RevealCatcher web("https");
    RevealCatcher files("file");
    QObject owner;
    QAction* const help = taggedAction(&owner, "linkTag", "HELP_URL");
    QAction* const faq = taggedAction(&owner, "linkTag", "FAQ_URL");
    QAction* const home = taggedAction(&owner, "linkTag", "HOMEPAGE_URL");
    Action::parse(QList<QAction*>{help, faq, home});
    // The help action is parsed a second time on purpose: a second connection would make the
    // single trigger below open the page twice.
    Action::parse(help);

    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(faq->isVisible());
    help->trigger();
    // Triggering the homepage action must open nothing, as its address is a file; its visibility
    // is not checked.
    home->trigger();
    EXPECT_EQ(web.opened, QList<QUrl>{QUrl("https://help.example/menu")}) << "once, however often parsed";
    EXPECT_TRUE(files.opened.isEmpty());
}

// The interface languages installed: English only, unchecked for a German locale. Choosing it
// keeps it for the next start and offers the restart.
TEST(ApplicationLanguageMenuTest, TheMenuListsTheLanguagesAndAChoiceOffersARestart)
{
    QMenu menu;
    // The property value selects the language list as the content of this empty menu.
    menu.setProperty("lafMenu", "locale");
    Action::parse(&menu);
    ASSERT_EQ(menu.actions().size(), 1);
    QAction* const english = menu.actions().first();
    EXPECT_EQ(english->text(), "American English");
    EXPECT_TRUE(english->isCheckable());
    EXPECT_FALSE(english->isChecked());

    // The answerer must exist before the trigger, because the box is shown and answered while
    // trigger() is still running.
    BoxAnswerer const answer(BoxAnswerer::click(QMessageBox::Cancel));
    english->trigger();
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.title, "Attention");
    // Cancel declines just the restart: the chosen locale is stored all the same, and no restart
    // is left pending.
    EXPECT_EQ(testApplication().GetSharedSettingsManager()->GetString("locale", ""), "en_US");
    EXPECT_FALSE(testApplication().IsRestartPending());
}

// The recent list belongs to the whole application, so it is emptied before each test and again
// after it. The update that follows each save brings the menus and actions in line with the empty
// list, so that no entry passes from one test to the next.
class RecentProjectsTest : public ::testing::Test
{
protected:
    RecentProjectsTest()
    {
        Filesystem::saveRecentProjects({});
        Action::update();
    }

    ~RecentProjectsTest() override
    {
        Filesystem::saveRecentProjects({});
        Action::update();
    }

    static QStringList texts(QMenu const& menu)
    {
        QStringList shown;
        for (QAction const* action : menu.actions())
            shown << action->text();
        return shown;
    }
};

// The newest first, five at most; a path keeps its action while it stays in the list; two
// menus show the same actions; a "&" in a path is shown as it is.
TEST_F(RecentProjectsTest, TheMenusFollowTheRecentList)
{
    QMenu first;
    QMenu second;
    for (QMenu* menu : {&first, &second})
        menu->setProperty(RecentProjectsActionHandler::recentProjectsTag, QString());
    // Both menus are parsed while the list is empty; the entries checked later arrive through
    // Action::update alone.
    Action::parse(&first);
    Action::parse(&second);
    EXPECT_TRUE(first.actions().isEmpty());

    Project::addToRecent("/work/Tom & Jerry.pelproj");
    Project::addToRecent("/work/b.pelproj");
    Action::update();
    // Qt reads a single "&" in an action's text as a mnemonic mark, so the path's "&" has to be
    // doubled to show as one.
    EXPECT_EQ(texts(first), (QStringList{"/work/b.pelproj", "/work/Tom && Jerry.pelproj"}));
    EXPECT_EQ(first.actions(), second.actions());
    // Remembered by address, to check later that the same action object moves with its path.
    QAction* const kept = first.actions().at(1);

    // Four more paths make six, one over the limit of five. Adding the first path again, now
    // spelled with "/./", must count as the same project: it moves to the front and b drops out.
    // Action::update runs only after all five additions, so the actions are matched against the
    // final list, and the first path keeps its action.
    for (QString const name : {"c", "d", "e", "f"})
        Project::addToRecent("/work/" + name + ".pelproj");
    Project::addToRecent("/work/./Tom & Jerry.pelproj");
    Action::update();
    EXPECT_EQ(texts(first), (QStringList{"/work/Tom && Jerry.pelproj", "/work/f.pelproj", "/work/e.pelproj",
                                          "/work/d.pelproj", "/work/c.pelproj"}));
    EXPECT_EQ(first.actions().first(), kept);
    EXPECT_EQ(Filesystem::recentProjects().size(), Project::recentProjectsLimit);
}

TEST_F(RecentProjectsTest, ChoosingAProjectAsksToOpenIt)
{
    Project::addToRecent("/work/Tom & Jerry.pelproj");
    Action::update();
    // Held by pointer so that the menu can be destroyed in the middle of the test.
    auto menu = std::make_unique<QMenu>();
    menu->setProperty(RecentProjectsActionHandler::recentProjectsTag, QString());
    Action::parse(menu.get());
    QSignalSpy requests(&testApplication(), &Application::openProjectRequested);
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions().first()->trigger();
    ASSERT_EQ(requests.count(), 1);
    // The request carries the path itself, with a single "&", and not the action's text, where it
    // is doubled.
    EXPECT_EQ(requests.at(0).at(0).toString(), "/work/Tom & Jerry.pelproj");

    // The update after the reset must cope with a menu that was parsed but no longer exists, and a
    // list change by itself must not ask to open a project.
    menu.reset();
    Project::addToRecent("/work/next.pelproj");
    Action::update();
    EXPECT_EQ(requests.count(), 1) << "a destroyed menu is left alone";
}

// The window's open slot takes the projects the application is asked to open.
TEST(ProjectLoaderTest, TheLoaderHearsEveryOpenRequest)
{
    // A label can stand in for the loader because setText(QString) is a slot taking one string,
    // and the text then shows which path arrived.
    QLabel loader;
    // An unknown slot must be reported as false.
    EXPECT_FALSE(Project::registerProjectLoader(&loader, SLOT(noSuchSlot(QString))));
    ASSERT_TRUE(Project::registerProjectLoader(&loader, SLOT(setText(QString))));
    // The text is read right after the signal, so the slot has to run during the emit.
    emit testApplication().openProjectRequested("/work/a.pelproj");
    EXPECT_EQ(loader.text(), "/work/a.pelproj");
}

} // namespace
