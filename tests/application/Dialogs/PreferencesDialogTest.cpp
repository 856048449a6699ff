/*
 * Runs the preferences dialog over known settings, works its fields and buttons as a user would,
 * and then compares the widgets and the Settings store. The fixture stores the settings first and
 * leaves opening to each test, because the language tests must hand menu actions to the dialog's
 * constructor. Edits stay in the widgets until OK is accepted; Cancel or a refused folder leaves
 * the store as it was.
 */
#include "MainDialogsSupport.h"
#include "ScriptedDialogs.h"
#include "TestWaits.h"

#include "PreferencesDialog.h"

#include "Settings/Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <memory>
#include <vector>

namespace {

// Language actions as the window's language menu holds them.
class LanguageMenu
{
public:
    // The menu owns the action; the caller gets a plain pointer to watch it with.
    QAction* add(QString const& text, QVariant const& data, bool checked = false)
    {
        actions.push_back(std::make_unique<QAction>(text));
        QAction* const action = actions.back().get();
        action->setData(data);
        // Comes before setChecked() because the checked state counts only for a checkable action.
        action->setCheckable(true);
        action->setChecked(checked);
        return action;
    }

    // Keeps the order of the add() calls. The pointers are borrowed, so the menu has to outlive
    // their use.
    QList<QAction*> list() const
    {
        QList<QAction*> all;
        for (auto const& action : actions)
            all << action.get();
        return all;
    }

private:
    // Growing the vector moves the owning pointers, not the actions, so pointers returned by add()
    // earlier stay valid.
    std::vector<std::unique_ptr<QAction>> actions;
};

// The preferences over stored settings of their own: the update check on, statistics off, the
// start dialog shown and a folder for each kind of file.
class PreferencesDialogTest : public MainDialogs::DialogTest
{
protected:
    // The flags and the four folders have distinct or opposite values where they could be
    // confused, so a field tied to the wrong setting is likely to show.
    PreferencesDialogTest()
    {
        Settings::setCheckForUpdates(true);
        Settings::setSendStatistics(false);
        Settings::setDontShowNewProjectDialog(false);
        Settings::setProjectPath(path("projects"));
        Settings::setExportPath(path("movies"));
        Settings::setAudioRecordPath(path("voice"));
        Settings::setStabilizedFilePath(path("steady"));
    }

    // The new dialog is built before the assignment destroys the previous one, so for a moment
    // both exist. Widgets fetched from the old one must not be used afterwards.
    void open(QList<QAction*> languages = {})
    {
        dialog = std::make_unique<PreferencesDialog>(languages, nullptr);
        dialog->show();
    }

    template <class T>
    T* part(char const* name)
    {
        return MainDialogs::partOf<T>(*dialog, name);
    }

    void type(char const* field, QString const& text)
    {
        QLineEdit* const edit = part<QLineEdit>(field);
        // With everything selected, the first key typed replaces the old text instead of adding to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    void pressOk()
    {
        // The button is found by its standard role, so its label and the language in use do not
        // matter.
        QTest::mouseClick(part<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    // Expected lists must follow this order: project, export, audio recording, stabilized files.
    std::vector<QString> storedFolders() const
    {
        return {Settings::projectPath(), Settings::exportPath(), Settings::audioRecordPath(), Settings::stabilizedFilePath()};
    }

    std::unique_ptr<PreferencesDialog> dialog;
};

TEST_F(PreferencesDialogTest, ShowsTheStoredSettings)
{
    open();
    EXPECT_TRUE(part<QCheckBox>("checkForUpdatesCheckBox")->isChecked());
    EXPECT_FALSE(part<QCheckBox>("statisticsCheckBox")->isChecked());
    // This box is the inverse of its setting: dontShowNewProjectDialog is false, so the box is
    // checked.
    EXPECT_TRUE(part<QCheckBox>("newProjectCheckBox")->isChecked());
    EXPECT_EQ(part<QLineEdit>("projectSavePath")->text(), path("projects"));
    EXPECT_EQ(part<QLineEdit>("videoSavePath")->text(), path("movies"));
    EXPECT_EQ(part<QLineEdit>("audioRecordPath")->text(), path("voice"));
    EXPECT_EQ(part<QLineEdit>("stabilizedFilePath")->text(), path("steady"));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "a shown dialog keeps its size";
}

// Clicking a box's text toggles the box; OK writes the flags and the cleaned folders.
TEST_F(PreferencesDialogTest, OkWritesWhatWasChanged)
{
    open();
    for (char const* label : {"checkForUpdatesLabel", "statisticsLabel", "newProjectLabel"})
        QTest::mouseClick(part<QWidget>(label), Qt::LeftButton);
    // The boxes may change only after the click has returned. The wait watches the one whose label
    // was clicked last, so that OK does not come too early.
    ASSERT_TRUE(waitUntil([this] { return !part<QCheckBox>("newProjectCheckBox")->isChecked(); }));
    // Cleaning turns work//projects/ into work/projects. In the next line voice/a*b/./ loses its
    // tail but keeps the asterisk, as the audio folder is not checked for unsupported symbols.
    type("projectSavePath", path("work//projects/"));
    type("audioRecordPath", path("voice/a*b/./"));
    pressOk();

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(Settings::autoUpdate());
    EXPECT_TRUE(Settings::sendStatistics());
    EXPECT_TRUE(Settings::dontShowNewProjectDialog());
    // The two folders that were not edited must come out of OK unchanged.
    EXPECT_EQ(storedFolders(), (std::vector<QString>{path("work/projects"), path("movies"), path("voice/a*b"),
                                                     path("steady")}))
        << "only the project and video folders are checked";
}

TEST_F(PreferencesDialogTest, AnInvalidFolderKeepsTheDialogOpenAndWritesNothing)
{
    struct Case
    {
        char const* project;
        char const* video;
        // The field expected to get the focus. In the second case both folders are bad and the
        // project folder is reported, being checked first; in the third it is fine, so the check
        // reaches the video folder.
        char const* refused;
    } const cases[] = {
        {"a?b", "movies", "projectSavePath"},
        {"a|b", "c?d", "projectSavePath"},
        {"projects", "v|w", "videoSavePath"},
    };
    for (Case const& sample : cases)
    {
        SCOPED_TRACE(sample.refused);
        open();
        type("projectSavePath", path(sample.project));
        type("videoSavePath", path(sample.video));
        // A valid change made beside the bad folder. That it is not stored either shows that
        // nothing is written until both folders have passed.
        QTest::mouseClick(part<QWidget>("statisticsLabel"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([this] { return part<QCheckBox>("statisticsCheckBox")->isChecked(); }));
        pressOk();

        EXPECT_TRUE(dialog->isVisible());
        QLineEdit* const field = part<QLineEdit>(sample.refused);
        EXPECT_TRUE(field->hasFocus());
        // The whole text is selected, so typing would replace the refused folder.
        EXPECT_EQ(field->selectedText(), field->text());
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), "Unsupported symbols");
        EXPECT_FALSE(Settings::sendStatistics());
        EXPECT_EQ(storedFolders(), (std::vector<QString>{path("projects"), path("movies"), path("voice"), path("steady")}));
        // Otherwise a tool tip left from this case could satisfy the visibility check of the next
        // one.
        QToolTip::hideText();
    }
}

TEST_F(PreferencesDialogTest, CancelWritesNothing)
{
    open();
    QTest::mouseClick(part<QWidget>("checkForUpdatesLabel"), Qt::LeftButton);
    // Makes sure the box has really changed before Cancel; an untouched box would leave the
    // setting alone anyway and prove nothing.
    ASSERT_TRUE(waitUntil([this] { return !part<QCheckBox>("checkForUpdatesCheckBox")->isChecked(); }));
    type("videoSavePath", path("elsewhere"));
    QTest::mouseClick(part<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel), Qt::LeftButton);

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Settings::autoUpdate());
    EXPECT_EQ(Settings::exportPath(), path("movies"));
}

TEST_F(PreferencesDialogTest, BrowsingReplacesAFolderUnlessCancelled)
{
    open();
    // The answers are used in the order of the clicks: the first browse yields the folder
    // "chosen", the second is a cancel, which must leave the audio folder at "voice".
    ScriptedDialogs user({{path("chosen")}, {}});
    QTest::mouseClick(part<QToolButton>("stabilizedFilePathButton"), Qt::LeftButton);
    QTest::mouseClick(part<QToolButton>("audioRecordPathButton"), Qt::LeftButton);

    // Both dialogs must have been asked for before the first request is indexed.
    ASSERT_EQ(user.requests.size(), 2u);
    EXPECT_EQ(user.requests[0].caption, "Select Folder");
    EXPECT_EQ(part<QLineEdit>("stabilizedFilePath")->text(), path("chosen"));
    EXPECT_EQ(part<QLineEdit>("audioRecordPath")->text(), path("voice"));
}

// Actions without data are not offered; of two with the same data the later is; the items
// come in the order of their data, the checked one current, and OK triggers the chosen one
// also when it is the language in use.
TEST_F(PreferencesDialogTest, LanguagesComeFromTheActionsWithData)
{
    LanguageMenu menu;
    menu.add("More languages...", QVariant());
    QAction* const german = menu.add("Deutsch", "de_DE", true);
    menu.add("English (old)", "en_US");
    QAction* const english = menu.add("English", "en_US");
    QAction* const french = menu.add("Français", "fr_FR");
    open(menu.list());
    QComboBox* const box = part<QComboBox>("languageComboBox");

    // Five actions give three items: one has no data, and the two for en_US share an entry that
    // carries the later text.
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), "Deutsch");
    EXPECT_EQ(box->itemText(1), "English");
    EXPECT_EQ(box->itemText(2), "Français");
    EXPECT_EQ(box->currentIndex(), 0);

    // The spies start before OK is pressed and go on counting through the second dialog, so the
    // zero for English at the end covers both rounds.
    QSignalSpy const germanTriggered(german, &QAction::triggered);
    QSignalSpy const englishTriggered(english, &QAction::triggered);
    QSignalSpy const frenchTriggered(french, &QAction::triggered);
    pressOk();
    EXPECT_EQ(germanTriggered.count(), 1);

    open(menu.list());
    // The index is set outright, so this round does not depend on which action is checked after
    // the first OK.
    part<QComboBox>("languageComboBox")->setCurrentIndex(2);
    pressOk();
    EXPECT_EQ(frenchTriggered.count(), 1);
    EXPECT_EQ(englishTriggered.count(), 0);
}

// Once the action without data is left out, the combo box is empty and has no current item. OK
// must still close the dialog and must not fall back on the action that was skipped.
TEST_F(PreferencesDialogTest, WithoutLanguagesNothingIsTriggered)
{
    LanguageMenu menu;
    QAction* const more = menu.add("More languages...", QVariant());
    open(menu.list());
    QSignalSpy const triggered(more, &QAction::triggered);
    pressOk();

    // The fixture still owns the closed dialog, so its widgets can be read after OK.
    EXPECT_EQ(part<QComboBox>("languageComboBox")->count(), 0);
    EXPECT_EQ(triggered.count(), 0);
    EXPECT_FALSE(dialog->isVisible());
}

} // namespace
