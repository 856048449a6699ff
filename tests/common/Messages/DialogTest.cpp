/*
 * Checks the message boxes that Dialog opens: their wording, icon, buttons and flags, and the
 * value returned for each answer. Each test creates a BoxAnswerer first and then calls the Dialog
 * function, which blocks until the answerer, woken by its timer inside the box's event loop, has
 * recorded the box and answered it. After the call returns, the test compares the recorded fields
 * and the result. One answerer serves one box, so tests that open several boxes give each its own
 * scope.
 */
#include "Messages/Dialog.h"

#include "BoxAnswerer.h"

#include <QApplication>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

namespace {

QString const modifiedTitle = "Save project";
QString const modifiedText = "Warning! Current project is not saved. Save project before operation?";

// What a rich text shows once rendered.
QString rendered(QString const& html)
{
    // The round trip through QTextDocument drops tags and resolves entities, so a test compares
    // what the user reads and does not depend on how the markup is written. For example, "a &amp;
    // <b>b</b>" comes out as "a & b".
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// One way to answer the box, with the return value and the save flag it must lead to. The two
// results differ for a refusal to save: the operation goes on, but without saving.
struct ModifiedProjectCase
{
    char const* name;
    BoxAnswerer::Choice choice;
    bool goOn;
    bool save;
};

// GoogleTest finds this overload through the argument's type and prints the case's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(ModifiedProjectCase const& c, std::ostream* out)
{
    *out << c.name;
}

class AlertModifiedProject : public testing::TestWithParam<ModifiedProjectCase>
{
};

TEST_P(AlertModifiedProject, AnswersAndSaveFlag)
{
    BoxAnswerer answerer(GetParam().choice);
    // Starts at the opposite of the expected value, so the check below passes only if the call
    // really writes the flag. For "Save" it starts false and must become true; for the other cases
    // it starts true and must become false.
    bool save = !GetParam().save;

    bool const goOn = Dialog::alertModifiedProject(save);

    // Without an answered box the two results would say nothing about the choice, so the test
    // stops here.
    ASSERT_TRUE(answerer.answered);
    EXPECT_EQ(goOn, GetParam().goOn);
    EXPECT_EQ(save, GetParam().save);
}

// "Don't save" is found by its label, the others by their standard button or key. Escape must give
// the same pair as Cancel, false and false. The last argument makes each case's name part of the
// test name, so names must be unique and made of characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Answers, AlertModifiedProject,
    testing::Values(ModifiedProjectCase{"Save", BoxAnswerer::click(QMessageBox::Save), true, true},
        ModifiedProjectCase{"DontSave", BoxAnswerer::click(QString("Don't save")), true, false},
        ModifiedProjectCase{"Cancel", BoxAnswerer::click(QMessageBox::Cancel), false, false},
        ModifiedProjectCase{"Escape", BoxAnswerer::pressEscape(), false, false}),
    [](testing::TestParamInfo<ModifiedProjectCase> const& info) { return info.param.name; });

TEST(AlertModifiedProjectBox, IsTheSaveQuestion)
{
    BoxAnswerer answerer(BoxAnswerer::click(QMessageBox::Cancel));
    bool save = false;
    Dialog::alertModifiedProject(save);

    EXPECT_EQ(answerer.title, modifiedTitle);
    EXPECT_EQ(answerer.text, modifiedText);
    EXPECT_EQ(answerer.icon, QMessageBox::Question);
    EXPECT_EQ(answerer.standardButtons,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Empty although one button reads "Don't save": that one is the standard Discard button with
    // its own label, so it counts in standardButtons instead.
    EXPECT_TRUE(answerer.customButtons.isEmpty());
    // The mask leaves other window flags open; only these two have to be set.
    EXPECT_EQ(answerer.windowFlags & (Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
}

TEST(StandardBoxes, StandOverTheActiveWindow)
{
    QWidget window;
    window.show();
    // Sets the active window directly, without waiting for the window system to give it focus. The
    // assertion after it stops the test if that had no effect, as the parent check would then
    // prove nothing.
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(QApplication::activeWindow(), &window);

    BoxAnswerer answerer(BoxAnswerer::click(QMessageBox::No));
    Dialog::alertRestoreSession();

    EXPECT_EQ(answerer.parent, &window);
}

TEST(AlertOverwrite, OnlyYesOverwrites)
{
    {
        // The scope ends this answerer before the next one is made, so two timers do not compete
        // for the same box.
        BoxAnswerer answerer(BoxAnswerer::click(QMessageBox::Yes));
        EXPECT_TRUE(Dialog::alertOverwrite("movie.mp4"));
        EXPECT_EQ(answerer.title, "File exists");
        EXPECT_EQ(rendered(answerer.text), "File \"movie.mp4\" already exists. Overwrite it?");
        EXPECT_EQ(answerer.icon, QMessageBox::Question);
        EXPECT_EQ(answerer.standardButtons, QMessageBox::Yes | QMessageBox::No);
    }
    {
        BoxAnswerer answerer(BoxAnswerer::click(QMessageBox::No));
        EXPECT_FALSE(Dialog::alertOverwrite("movie.mp4"));
    }
    {
        // With Yes and No as the only buttons, QMessageBox takes No as its escape button, since it
        // is the only one with the No role. The key press therefore closes the box and must count
        // as a refusal.
        BoxAnswerer answerer(BoxAnswerer::pressEscape());
        EXPECT_FALSE(Dialog::alertOverwrite("movie.mp4"));
        EXPECT_TRUE(answerer.answered);
    }
}

// A name that looks like markup must show as it is spelt, not be rendered.
TEST(AlertOverwrite, ShowsMarkupInTheNameLiterally)
{
    BoxAnswerer answerer(BoxAnswerer::click(QMessageBox::No));
    Dialog::alertOverwrite("<b>Tom & Jerry</b>.mp4");

    // The name is escaped for rich text, so the format has to be fixed as well: shown as plain
    // text, the entities themselves would become visible.
    EXPECT_EQ(answerer.textFormat, Qt::RichText);
    EXPECT_EQ(rendered(answerer.text),
        "File \"<b>Tom & Jerry</b>.mp4\" already exists. Overwrite it?");
}

TEST(AlertRestoreSession, YesIsTheDefaultAndOnlyYesRestores)
{
    {
        BoxAnswerer answerer(BoxAnswerer::click(QMessageBox::Yes));
        EXPECT_TRUE(Dialog::alertRestoreSession());
        EXPECT_EQ(answerer.title, "Recover editing session");
        EXPECT_EQ(answerer.text,
            "Your last editing session ended unexpectedly. Do you want to restore it?");
        EXPECT_EQ(answerer.icon, QMessageBox::Question);
        EXPECT_EQ(answerer.standardButtons, QMessageBox::Yes | QMessageBox::No);
        // The default button is the one that Enter triggers, so pressing Enter restores the
        // session.
        EXPECT_EQ(answerer.defaultButton, QMessageBox::Yes);
    }
    {
        BoxAnswerer answerer(BoxAnswerer::click(QMessageBox::No));
        EXPECT_FALSE(Dialog::alertRestoreSession());
    }
}

// One way to leave the box, with the number that alertMissingFile() must return for it: 0 for
// Abort, 1 for Skip, 2 for Browse.
struct MissingFileCase
{
    char const* name;
    BoxAnswerer::Choice choice;
    int answer;
};

void PrintTo(MissingFileCase const& c, std::ostream* out)
{
    *out << c.name;
}

class AlertMissingFile : public testing::TestWithParam<MissingFileCase>
{
};

TEST_P(AlertMissingFile, Answers)
{
    BoxAnswerer answerer(GetParam().choice);
    EXPECT_EQ(Dialog::alertMissingFile("clip.mp4", "/home/user/Videos"), GetParam().answer);
    EXPECT_TRUE(answerer.answered);
}

// Closing without a click must count as Skip, which is 1. That case calls reject() directly,
// because three accept-role buttons leave QMessageBox no escape button to find by itself, and an
// Escape key press could then go unanswered.
INSTANTIATE_TEST_SUITE_P(Answers, AlertMissingFile,
    testing::Values(MissingFileCase{"Abort", BoxAnswerer::click(QString("Abort")), 0},
        MissingFileCase{"Skip", BoxAnswerer::click(QString("Skip")), 1},
        MissingFileCase{"Browse", BoxAnswerer::click(QString("Browse")), 2},
        MissingFileCase{"ClosedWithoutClick", BoxAnswerer::closeWithoutClick(), 1}),
    [](testing::TestParamInfo<MissingFileCase> const& info) { return info.param.name; });

TEST(AlertMissingFileBox, NamesFileAndFolderWithThreeAcceptButtons)
{
    BoxAnswerer answerer(BoxAnswerer::click(QString("Skip")));
    Dialog::alertMissingFile("clip.mp4", "/home/user/Videos");

    EXPECT_EQ(answerer.title, "Can't open the file");
    EXPECT_EQ(rendered(answerer.text),
        "Could not find the file clip.mp4 at the specified location: /home/user/Videos. The "
        "file may have been moved or deleted. Click Browse to find the file at its new "
        "location.");
    EXPECT_EQ(answerer.icon, QMessageBox::Question);
    // The three buttons are custom ones added by text, so no standard flag is set and they are
    // checked through customButtons and customRoles.
    EXPECT_EQ(answerer.standardButtons, QMessageBox::NoButton);
    // This is the order in which the box lists its buttons, which is not the order of the returned
    // numbers: Browse comes first but returns 2.
    EXPECT_EQ(answerer.customButtons, QStringList({"Browse", "Skip", "Abort"}));
    EXPECT_EQ(answerer.customRoles,
        QList<QMessageBox::ButtonRole>(
            {QMessageBox::AcceptRole, QMessageBox::AcceptRole, QMessageBox::AcceptRole}));
}

// Placeholder-like and markup characters in the name or folder are shown as they are.
TEST(AlertMissingFileBox, KeepsPercentAndMarkupOfNameAndFolder)
{
    BoxAnswerer answerer(BoxAnswerer::click(QString("Skip")));
    // The "%2" in the name is a trap for chained QString::arg() calls: once the name is filled in,
    // a second arg() would put the folder in its place. The tags and the ampersand test the
    // escaping of both values.
    Dialog::alertMissingFile("100%2 <i>cut</i>.mp4", "/media/Tom & Jerry");

    EXPECT_EQ(answerer.textFormat, Qt::RichText);
    EXPECT_TRUE(rendered(answerer.text)
                    .startsWith("Could not find the file 100%2 <i>cut</i>.mp4 at the specified "
                                "location: /media/Tom & Jerry. The file"));
}

TEST(ShowHasFailedFiles, WithChoiceOnlyRemoveRemoves)
{
    {
        BoxAnswerer answerer(BoxAnswerer::click(QString("Remove")));
        EXPECT_TRUE(Dialog::showHasFailedFiles(true));
        EXPECT_EQ(answerer.title, "Can't open files");
        EXPECT_EQ(answerer.text,
            "Some of the files can't be opened.\nPlease choose:\nRemove unopened files from the "
            "project or keep them?");
        EXPECT_EQ(answerer.icon, QMessageBox::Warning);
        EXPECT_EQ(answerer.standardButtons, QMessageBox::NoButton);
        // Buttons come grouped by role: the accept role before the reject role.
        EXPECT_EQ(answerer.customButtons, QStringList({"Remove", "Keep"}));
        EXPECT_EQ(answerer.customRoles,
            QList<QMessageBox::ButtonRole>({QMessageBox::AcceptRole, QMessageBox::RejectRole}));
        // Compared as a whole, unlike the masked check for the save question: the flags hold a
        // title but no close button or system menu hint, so an additional flag fails the test too.
        EXPECT_EQ(answerer.windowFlags,
            Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        EXPECT_TRUE(answerer.modal);
    }
    {
        BoxAnswerer answerer(BoxAnswerer::click(QString("Keep")));
        EXPECT_FALSE(Dialog::showHasFailedFiles(true));
    }
    {
        // Keep is the only button with the reject role, so QMessageBox uses it for Escape and the
        // files stay in the project.
        BoxAnswerer answerer(BoxAnswerer::pressEscape());
        EXPECT_FALSE(Dialog::showHasFailedFiles(true));
        EXPECT_TRUE(answerer.answered);
    }
}

TEST(ShowHasFailedFiles, WithoutChoiceIsANoticeWithOk)
{
    BoxAnswerer answerer(BoxAnswerer::click(QMessageBox::Ok));
    // Without a choice the result is false even though OK is clicked, so a caller does not remove
    // files on the strength of a mere notice.
    EXPECT_FALSE(Dialog::showHasFailedFiles(false));

    EXPECT_EQ(answerer.text, "Some of the files can't be opened.");
    EXPECT_EQ(answerer.standardButtons, QMessageBox::Ok);
    EXPECT_TRUE(answerer.customButtons.isEmpty());
}

TEST(ShowWarning, ShowsTheGivenTitleAndRichText)
{
    BoxAnswerer answerer(BoxAnswerer::click(QMessageBox::Ok));
    Dialog::showWarning("Failed to open files", "See <a href=\"https://example.org\">help</a>");

    ASSERT_TRUE(answerer.answered);
    EXPECT_EQ(answerer.title, "Failed to open files");
    EXPECT_EQ(answerer.textFormat, Qt::RichText);
    // Only the link's label is left after rendering, which shows that the markup was passed on as
    // markup and not escaped as file names are.
    EXPECT_EQ(rendered(answerer.text), "See help");
    EXPECT_EQ(answerer.icon, QMessageBox::Warning);
    EXPECT_EQ(answerer.standardButtons, QMessageBox::Ok);
}

} // namespace
