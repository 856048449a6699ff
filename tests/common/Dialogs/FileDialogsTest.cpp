/*
 * Runs the file dialog functions with ScriptedDialogs in the user's place and checks the request
 * each one makes, the paths it returns and the folder it stores for the next time. The fixture
 * gives each test an empty settings store and an empty scratch folder, so a first dialog starts at
 * its default folder. Answers are queued before the call, in the order in which the dialogs will
 * open. Where a warning may appear, a MessageBoxCloser has to exist before the call, because the
 * box blocks until it is closed.
 */
#include "ScriptedDialogs.h"
#include "TestApplicationSetup.h"

#include "Dialogs/ExtensionGroups.h"
#include "Dialogs/FileDialogs.h"
#include "Dialogs/Paths.h"
#include "Settings/Settings.h"

#include "Zanvel/Conf/IFormatFile.h"

#include <QDir>
#include <QFile>

#include <functional>

using Zanvel::Conf::IFormatFile;
using Zanvel::Gui::FileDialogRequest;

namespace {

using FileDialogs = TestApplicationSetup;

// Gives the text expected as the preselected filter. Each entry is followed by a single semicolon,
// the last one too, so entries A and B give "A;B;", unlike the ";;" that separates entries in the
// dialog's filter.
QString entriesWithSemicolons(std::vector<std::string> const& groups)
{
    QString selected;
    for (std::string const& group : groups)
        selected += getGroupExtFilter(group) + ';';
    return selected;
}

// The three media dialogs differ in caption, groups, remembered folder and default folder.
struct MediaDialog
{
    char const* name;
    std::function<QStringList()> open;
    QString caption;
    std::vector<std::string> groups;
    // Called anew for each check, since the stored folder changes while the test runs.
    std::function<QString()> remembered;
    std::function<void(QString const&)> remember;
    // Where the dialog starts as long as no folder has been remembered.
    std::function<QString()> defaultFolder;
};

// The table is built before any fixture exists, so it holds the functions themselves and not their
// results, which depend on the settings store of the running test.
std::vector<MediaDialog> const mediaDialogs = {
    {"openFiles", Filesystem::openFiles, "Open Media Files",
        {IFormatFile::GROUP_ALL_VIDEO, IFormatFile::GROUP_ALL_IMAGES, IFormatFile::GROUP_ALL_AUDIO},
        Settings::lastAddMediaPath, Settings::setLastAddMediaPath, Filesystem::moviesLocation},
    {"openImages", Filesystem::openImages, "Open Image Files", {IFormatFile::GROUP_ALL_IMAGES},
        Settings::lastAddImagePath, Settings::setLastAddImagePath, Filesystem::picturesLocation},
    {"openMusic", Filesystem::openMusic, "Open Audio Files", {IFormatFile::GROUP_ALL_AUDIO},
        Settings::lastAddAudioPath, Settings::setLastAddAudioPath, Filesystem::musicLocation},
};

} // namespace

TEST_F(FileDialogs, MediaDialogsAskWithTheirCaptionFilterAndRememberedFolder)
{
    for (MediaDialog const& dialog : mediaDialogs) {
        SCOPED_TRACE(dialog.name);
        QString const chosen = makeFile("Chosen/clip.mp4");
        // One answer for each of the three calls below: a choice, the same choice again, and a
        // cancel.
        ScriptedDialogs user({{chosen}, {chosen}, {}});

        EXPECT_EQ(dialog.open(), QStringList{chosen});
        EXPECT_EQ(dialog.remembered(), path("Chosen"));
        dialog.open();
        // Replaces what the second call stored. If the cancelled call wrote anything, even the
        // folder it started in, "/kept" would be gone.
        dialog.remember("/kept");
        EXPECT_TRUE(dialog.open().isEmpty()) << "cancelled";
        EXPECT_EQ(dialog.remembered(), "/kept") << "a cancelled dialog changes no setting";

        ASSERT_EQ(user.requests.size(), 3u);
        RecordedRequest const& first = user.requests[0];
        EXPECT_EQ(first.kind, FileDialogRequest::OpenFiles);
        EXPECT_EQ(first.caption, dialog.caption);
        // Also shows that the dialogs remember separately: the rows before this one have left
        // "/kept" in their settings, yet this dialog still starts at its own default.
        EXPECT_EQ(first.directory, dialog.defaultFolder());
        // Only the end is compared, because openFiles puts a combined entry in front; the next
        // test checks that one.
        EXPECT_TRUE(first.filter.endsWith(getExtFilterForDialog(dialog.groups)));
        EXPECT_TRUE(first.hasSelectedFilter);
        EXPECT_EQ(first.selectedFilter, entriesWithSemicolons(dialog.groups));
        EXPECT_EQ(first.options, QFileDialog::HideNameFilterDetails);
        EXPECT_EQ(user.requests[1].directory, path("Chosen")) << "the next dialog starts where the last choice was";
    }
}

TEST_F(FileDialogs, OpenFilesLeadsWithTheCombinedMediaEntry)
{
    // With no answers the dialog counts as cancelled, but its request is still recorded, and that
    // is all this test needs.
    ScriptedDialogs user({});
    Filesystem::openFiles();

    // Each element is already a run of patterns for one group. Joining the three with a space
    // gives one run, to which the project folder pattern is added.
    QStringList const allPatterns{Filesystem::videoExtensions().join(' '), Filesystem::pictureExtensions().join(' '),
        Filesystem::musicExtensions().join(' ')};
    QString const leading = "Media Files (*.mp4;*.avi;*.jpeg;...) (" + allPatterns.join(' ') + " *.pelproj);;";
    ASSERT_EQ(user.requests.size(), 1u);
    EXPECT_EQ(user.requests[0].filter,
        leading
            + getExtFilterForDialog({IFormatFile::GROUP_ALL_VIDEO, IFormatFile::GROUP_ALL_IMAGES, IFormatFile::GROUP_ALL_AUDIO}));
}

TEST_F(FileDialogs, DvdFilesAreRefusedWithOneWarningNamingThemEscaped)
{
    // None of these files is created: they are refused by name alone. The markup in the name would
    // change how a message box shows its text if it were not escaped.
    QString const dvdWithMarkup = path("DVD/<b>Menu</b>.VOB");
    QString const dvdInfo = path("DVD/VIDEO_TS.IFO");
    ScriptedDialogs user({{path("one.mp4"), dvdWithMarkup, path("two.mov"), dvdInfo}});
    MessageBoxCloser boxes;

    QStringList const opened = Filesystem::openFiles();

    EXPECT_EQ(opened, QStringList({path("one.mp4"), path("two.mov")}));
    // Both DVD files share one box, their names separated by a comma, and the other two files are
    // opened all the same.
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.titles[0], "Failed to open files");
    EXPECT_EQ(boxes.texts[0], "Cannot open files: " + dvdWithMarkup.toHtmlEscaped() + ", " + dvdInfo);
    // Spells out the escaped name, so that the check does not rest on toHtmlEscaped alone.
    EXPECT_TRUE(boxes.texts[0].contains("&lt;b&gt;Menu&lt;/b&gt;.VOB"));
}

TEST_F(FileDialogs, NoWarningWithoutDvdFiles)
{
    ScriptedDialogs user({{path("one.mp4")}});
    MessageBoxCloser boxes;
    Filesystem::openFiles();
    EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_F(FileDialogs, ProjectFoldersGiveTheirRecordingsAfterTheMediaFiles)
{
    QString const project = makeFolder("P.pelproj");
    // The names tell the sort orders apart: without regard to case they give a3, Z1, z2, whereas a
    // sort by character code would put Z1 first.
    makeFile("P.pelproj/z2.zrec");
    makeFile("P.pelproj/Z1.zrec");
    makeFile("P.pelproj/a3.zrec");
    makeFile("P.pelproj/notes.txt");
    makeFile("P.pelproj/nested/deep.zrec");
    // The project suffix is matched in lower case only, so this folder is returned like an
    // ordinary file and its recording is not listed.
    QString const upperCase = makeFolder("Q.PELPROJ");
    makeFile("Q.PELPROJ/ignored.zrec");
    QStringList const recordings{path("P.pelproj/a3.zrec"), path("P.pelproj/Z1.zrec"), path("P.pelproj/z2.zrec")};

    struct Case
    {
        QStringList chosen;
        QStringList opened;
    };
    // A project leaves the list, the last entry takes its place, and its recordings go to the end.
    // In the first case a, P, b, c becomes a, c, b and then the three recordings. A project folder
    // that does not exist disappears without a trace, and one chosen twice gives its recordings
    // twice.
    Case const cases[] = {
        {{path("a.mp4"), project, path("b.mp4"), path("c.mp4")},
            QStringList({path("a.mp4"), path("c.mp4"), path("b.mp4")}) + recordings},
        {{path("a.mp4"), project, path("b.mp4"), upperCase},
            QStringList({path("a.mp4"), upperCase, path("b.mp4")}) + recordings},
        {{project, path("missing.pelproj"), path("a.mp4")}, QStringList({path("a.mp4")}) + recordings},
        {{project, project}, recordings + recordings},
    };
    for (Case const& each : cases) {
        ScriptedDialogs user({each.chosen});
        EXPECT_EQ(Filesystem::openFilesForGroups({IFormatFile::GROUP_ALL_VIDEO}, "Caption", "/start", QString()),
            each.opened)
            << each.chosen.join(", ").toStdString();
    }
}

TEST_F(FileDialogs, StockedAudioFilesComeBackAsChosen)
{
    // The first two would be refused or unfolded by openFiles; here they must pass through
    // untouched and without a warning.
    QStringList const chosen{path("Menu.vob"), path("P.pelproj"), path("song.mp3")};
    ScriptedDialogs user({chosen});
    MessageBoxCloser boxes;

    EXPECT_EQ(Filesystem::openStockedAudioFiles("/stock"), chosen);
    EXPECT_TRUE(boxes.texts.isEmpty());
    ASSERT_EQ(user.requests.size(), 1u);
    EXPECT_EQ(user.requests[0].caption, "Open Audio Files");
    EXPECT_EQ(user.requests[0].directory, "/stock");
    EXPECT_EQ(user.requests[0].filter, getExtFilterForDialog({IFormatFile::GROUP_ALL_AUDIO}));
    // The caller names the start folder here, so the choice must not change the folder remembered
    // for openMusic.
    EXPECT_EQ(Settings::lastAddAudioPath(), QString());
}

TEST_F(FileDialogs, TheFolderWalkListsAFoldersFilesBeforeItsSubfoldersAndFollowsNoLinks)
{
    QString const top = makeFolder("Trip");
    makeFile("Trip/one.mp4");
    makeFile("Trip/notes.txt");
    makeFile("Trip/.hidden.mp4");
    // The capital letters show that the extension is matched without regard to case.
    makeFile("Trip/sub/two.JPG");
    makeFile("Trip/sub/deeper/three.wav");
    makeFile("Trip/.hiddenFolder/four.mp4");
    makeFile("Elsewhere/five.mp4");
    // Following this link would add five.mp4, and following the next one would list one.mp4 a
    // second time.
    ASSERT_TRUE(QFile::link(path("Elsewhere"), path("Trip/linked")));
    ASSERT_TRUE(QFile::link(path("Trip/one.mp4"), path("Trip/link.mp4")));

    // The text file is left out for its extension and the hidden entries for their leading dot.
    // The order is Trip, then sub, then deeper.
    EXPECT_EQ(parseDirectory(top), QStringList({path("Trip/one.mp4"), path("Trip/sub/two.JPG"), path("Trip/sub/deeper/three.wav")}));
    EXPECT_TRUE(parseDirectory(path("missing")).isEmpty());
}

TEST_F(FileDialogs, OpenDirectoryWalksTheChosenFolderAndRemembersItsParent)
{
    QString const movies = makeFolder("Movies");
    // Cuts off the last part, so "Movies/Trip/clip.mp4" yields the folder "Movies/Trip", which
    // makeFile has created on the way.
    QString const trip = makeFile("Movies/Trip/clip.mp4").section('/', 0, -2);
    ScriptedDialogs user({{trip}, {}});

    EXPECT_EQ(Filesystem::openDirectory(), QStringList{path("Movies/Trip/clip.mp4")});
    // The parent is stored, not the chosen folder, so the next dialog starts where Trip and its
    // neighbours can be seen.
    EXPECT_EQ(Settings::lastAddDirectoryPath(), movies);
    EXPECT_TRUE(Filesystem::openDirectory().isEmpty());
    EXPECT_EQ(Settings::lastAddDirectoryPath(), movies);

    ASSERT_EQ(user.requests.size(), 2u);
    EXPECT_EQ(user.requests[0].kind, FileDialogRequest::ExistingDirectory);
    EXPECT_EQ(user.requests[0].caption, "Open Folder");
    EXPECT_EQ(user.requests[0].directory, Filesystem::moviesLocation());
    EXPECT_EQ(user.requests[0].options, QFileDialog::ShowDirsOnly);
    EXPECT_EQ(user.requests[1].directory, movies);
}

TEST_F(FileDialogs, OpenDirectoryAllImagesKeepsOnlyPicturesCleaned)
{
    makeFile("Pictures/Holiday/a.mp4");
    makeFile("Pictures/Holiday/b.PNG");
    makeFile("Pictures/Holiday/sub/c.jpeg");
    makeFile("Pictures/Holiday/sub/d.wav");
    // The doubled and the trailing separator must not disturb the remembered parent: it is
    // Pictures, not Holiday itself.
    ScriptedDialogs user({{path("Pictures//Holiday/")}});

    EXPECT_EQ(Filesystem::openDirectoryAllImages(),
        Filesystem::cleanPath(QStringList({path("Pictures/Holiday/b.PNG"), path("Pictures/Holiday/sub/c.jpeg")})));
    EXPECT_EQ(Settings::lastAddImageDirectoryPath(), path("Pictures"));
    ASSERT_EQ(user.requests.size(), 1u);
    EXPECT_EQ(user.requests[0].directory, Filesystem::picturesLocation());
}

TEST_F(FileDialogs, BrowseDirectoryStartsAtTheClosestFolderAndCleansTheChoice)
{
    makeFolder("Exports");
    // The chosen folder is never created, which shows that the choice is cleaned but need not
    // exist.
    ScriptedDialogs user({{path("Exports//chosen/")}, {}});

    EXPECT_EQ(Filesystem::browseDirectory(path("Exports/missing/deeper")), Filesystem::cleanPath(path("Exports/chosen")));
    // A cancel gives an empty text, not the folder the dialog started in.
    EXPECT_EQ(Filesystem::browseDirectory(path("Exports")), QString());

    ASSERT_EQ(user.requests.size(), 2u);
    EXPECT_EQ(user.requests[0].caption, "Select Folder");
    // Neither "missing" nor "deeper" exists, so the dialog starts at Exports, the closest folder
    // that does.
    EXPECT_EQ(user.requests[0].directory, Filesystem::cleanPath(path("Exports")));
    EXPECT_EQ(user.requests[0].options, QFileDialog::ShowDirsOnly);
}

TEST_F(FileDialogs, OpenProjectCreatesTheProjectFolderAndFiltersProjectFiles)
{
    // Not created by the test. The empty argument below makes openProject fall back to this
    // setting and create the folder.
    QString const projects = path("Library/Projects");
    Settings::setProjectPath(projects);
    ScriptedDialogs user({{path("Library/Projects/mine.zvp")}, {}});

    EXPECT_EQ(Filesystem::openProject(QString()), path("Library/Projects/mine.zvp"));
    EXPECT_TRUE(QDir(projects).exists());
    EXPECT_EQ(Filesystem::openProject(path("Other")), QString());

    ASSERT_EQ(user.requests.size(), 2u);
    RecordedRequest const& request = user.requests[0];
    EXPECT_EQ(request.kind, FileDialogRequest::OpenFile);
    EXPECT_EQ(request.caption, "Open Project");
    EXPECT_EQ(request.directory, projects);
    EXPECT_EQ(request.filter, "Project files (*.zvp)");
    EXPECT_EQ(request.selectedFilter, request.filter);
    EXPECT_EQ(request.options, QFileDialog::HideNameFilterDetails);
    // A folder given by the caller is used as it is, even though this one does not exist.
    EXPECT_EQ(user.requests[1].directory, path("Other"));
}

TEST_F(FileDialogs, SaveProjectProposesTheDefaultNameInTheProjectFolder)
{
    QString const projects = path("Library/Projects");
    Settings::setProjectPath(projects);
    ScriptedDialogs user({{path("saved.zvp")}, {}});

    EXPECT_EQ(Filesystem::saveProject(QString()), path("saved.zvp"));
    EXPECT_TRUE(QDir(projects).exists());
    // The given path is only a proposal for the dialog, so a cancel returns an empty text and not
    // that path.
    EXPECT_EQ(Filesystem::saveProject("/elsewhere//given.zvp"), QString());

    ASSERT_EQ(user.requests.size(), 2u);
    RecordedRequest const& request = user.requests[0];
    EXPECT_EQ(request.kind, FileDialogRequest::SaveFile);
    EXPECT_EQ(request.caption, "Save Project");
    // The extension comes from the customization that the fixture installs.
    EXPECT_EQ(request.directory, Filesystem::cleanPath(projects + "/New Project.zvp"));
    EXPECT_EQ(request.filter, "Project files (*.zvp)");
    EXPECT_EQ(request.options, QFileDialog::HideNameFilterDetails) << "the dialog itself confirms an overwrite";
    EXPECT_EQ(user.requests[1].directory, Filesystem::cleanPath("/elsewhere/given.zvp"));
}
