/*
 * Checks where and how the search for a missing file opens its file dialog, and what it returns.
 * No real dialog appears: find() installs a runner through StandardDialogs that copies the request
 * into `shown` and gives back the prepared choice, then calls Filesystem::findMissingFile(). The
 * tests compare the recorded folder, caption and filters for existing folders, folders that are
 * gone, and files for which no dialog should open.
 */
#include "Messages/FindMissingFile.h"

#include "Dialogs/ExtensionGroups.h"

#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/Gui/StandardDialogs.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Zanvel::Conf::IFormatFile;
using Zanvel::Gui::FileDialogRequest;
using Zanvel::Gui::StandardDialogs;

// What the dialog was asked to show.
struct ShownDialog
{
    FileDialogRequest::Kind kind;
    QWidget* parent;
    QString caption;
    QString directory;
    QString filter;
    QString selectedFilter;
    QFileDialog::Options options;
};

// Stands in for the user: records the dialog and answers it with `choice` (empty: cancel).
class MissingFileSearch : public testing::Test
{
protected:
    QString find(QString const& path, QString const& choice)
    {
        // The runner is in place only for the lifetime of this object, so it must be a named local
        // that outlives the call below. The choice is captured by value, while the request is
        // recorded in the fixture through `this`.
        StandardDialogs::ScopedRunner const runner([this, choice](FileDialogRequest const& request) {
            // The selected filter arrives as a pointer that may be null. Its text is copied at
            // once, since the request is only known to be valid during this callback.
            shown = ShownDialog{request.kind, request.parent, request.caption, request.directory,
                request.filter, request.selectedFilter ? *request.selectedFilter : QString(),
                request.options};
            return choice.isEmpty() ? QStringList() : QStringList{choice};
        });
        return Filesystem::findMissingFile(path);
    }

    static QString standardFolder(QStandardPaths::StandardLocation location)
    {
        // value(0) gives an empty string when the platform names no such folder, where indexing an
        // empty list would be invalid.
        return QStandardPaths::standardLocations(location).value(0);
    }

    // Empty means that no dialog was requested. Tests that call find() repeatedly have to reset
    // it, or the record of an earlier call would pass for the current one.
    std::optional<ShownDialog> shown;
};

TEST_F(MissingFileSearch, OpensInTheFilesFolderWhileItExists)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    QString const chosen
        = find(folder.path() + "/holiday.mp4", "/media/new place/holiday.mp4");

    EXPECT_EQ(chosen, "/media/new place/holiday.mp4");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, FileDialogRequest::OpenFile);
    EXPECT_EQ(shown->parent, nullptr);
    // The caption holds the bare file name without its folder.
    EXPECT_EQ(shown->caption, "Find missing file: holiday.mp4");
    EXPECT_EQ(shown->directory, folder.path());
    EXPECT_EQ(shown->filter, getExtFilterForDialog({IFormatFile::GROUP_ALL_VIDEO}));
    EXPECT_EQ(shown->selectedFilter, shown->filter);
    EXPECT_EQ(shown->options, QFileDialog::HideNameFilterDetails);
}

// A picture in a folder that still exists opens there too, not in the pictures folder.
TEST_F(MissingFileSearch, ExistingFolderWinsOverTheKindsFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    find(folder.path() + "/photo.jpg", QString());

    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->directory, folder.path());
    EXPECT_EQ(shown->filter, getExtFilterForDialog({IFormatFile::GROUP_ALL_IMAGES}));
}

TEST_F(MissingFileSearch, GoneFolderOpensTheStandardFolderOfTheKind)
{
    struct KindCase
    {
        char const* path;
        QStandardPaths::StandardLocation location;
        std::string group;
    };
    KindCase const cases[] = {
        // The suffix is lowered before it is looked up.
        {"/gone/away/clip.MP4", QStandardPaths::MoviesLocation, IFormatFile::GROUP_ALL_VIDEO},
        {"/gone/away/photo.jpg", QStandardPaths::PicturesLocation, IFormatFile::GROUP_ALL_IMAGES},
        {"/gone/away/song.mp3", QStandardPaths::MusicLocation, IFormatFile::GROUP_ALL_AUDIO},
    };
    for (KindCase const& c : cases)
    {
        shown.reset();
        find(c.path, QString());
        ASSERT_TRUE(shown) << c.path;
        EXPECT_EQ(shown->directory, standardFolder(c.location)) << c.path;
        // The filter for the kind's own group has to come first; ";;" is what separates filters in
        // a Qt file dialog.
        EXPECT_TRUE(shown->filter.startsWith(getGroupExtFilter(c.group) + ";;")) << c.path;
        EXPECT_EQ(shown->filter, getExtFilterForDialog({c.group})) << c.path;
    }
}

TEST_F(MissingFileSearch, CancelGivesNothing)
{
    EXPECT_EQ(find("/gone/away/clip.mp4", QString()), QString());
    // The empty result must come from the cancelled dialog and not from a search that skipped the
    // dialog.
    EXPECT_TRUE(shown);
}

// A DVD file (vob is also a video suffix), an unknown suffix and no suffix show no dialog.
TEST_F(MissingFileSearch, FilesOfNoLocatableKindShowNoDialog)
{
    for (char const* path : {"/gone/away/VTS_01_1.VOB", "/gone/away/notes.txt", "/gone/away/README"})
    {
        shown.reset();
        // The runner would answer with a path here, so an empty result also shows that no choice
        // was taken over.
        EXPECT_EQ(find(path, "/somewhere/else"), QString()) << path;
        EXPECT_FALSE(shown) << path;
    }
}

} // namespace
