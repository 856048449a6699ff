/*
 * Checks the library's extension lists against what FFmpeg and Qt can open, then the patterns and
 * filter texts that the dialogs build from those lists. The expected texts are put together here
 * from the same lists, so the tests follow the extensions, while labels, tips and the order of
 * groups are fixed by hand. The last test covers how chosen files are split into DVD files and the
 * rest.
 */
#include "Dialogs/ExtensionGroups.h"

#include "Zanvel/Conf/FormatExtensions.h"
#include "Zanvel/Conf/IFormatFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QImageReader>

#include <gtest/gtest.h>

using Zanvel::Conf::IFormatFile;
using Zanvel::Conf::SupportedFormat;

namespace {

// The tips are compared letter by letter and are not derived from the extension lists, so new
// wording in the tested code has to be repeated here.
std::string const videoTip = "MP4, MOV, AVI, MKV, WMV, MPEG";
std::string const imagesTip = "JPEG, PNG, BMP, GIF";

QString entryOf(QString const& name, QString const& tip, QStringList const& patterns)
{
    // The inserted ") (" closes the parenthesis of the tip and opens the one of the patterns:
    // "Image Files (JPEG, PNG, BMP, GIF) (*.a *.b)" with a tip, "Audio Files (*.a *.b)" without.
    QString const tipPart = tip.isEmpty() ? QString() : tip + ") (";
    return name + " (" + tipPart + patterns.join(' ') + ")";
}

} // namespace

// Demuxers that FFmpeg picks by content carry no extension list; those must exist, and the
// others must list every extension offered for them.
TEST(ExtensionGroups, FfmpegOpensEveryVideoAndAudioExtension)
{
    for (SupportedFormat const& format : Zanvel::Conf::GetSupportedFormats()) {
        if (format.group != IFormatFile::GROUP_ALL_VIDEO && format.group != IFormatFile::GROUP_ALL_AUDIO)
            continue;
        AVInputFormat const* demuxer = av_find_input_format(format.demuxer.c_str());
        // Ends the whole test at the first unknown demuxer, because the next line reads through
        // the pointer.
        ASSERT_NE(demuxer, nullptr) << format.demuxer;
        if (!demuxer->extensions)
            continue;
        // av_match_ext expects a file name and looks at what follows its last dot, so "mp4" has to
        // be passed as "clip.mp4".
        for (std::string const& extension : format.extensions)
            EXPECT_TRUE(av_match_ext(("clip." + extension).c_str(), demuxer->extensions))
                << extension << " is not an extension of " << format.demuxer;
    }
}

TEST(ExtensionGroups, QtReadsEveryPictureExtension)
{
    // Qt reports the formats of the image plugins it finds at run time, so the result depends on
    // the installed plugins as well as on the library's list.
    QList<QByteArray> const readable = QImageReader::supportedImageFormats();
    std::vector<std::string> const pictures = Zanvel::Conf::GetSupportedFormatExtensions(IFormatFile::GROUP_ALL_IMAGES);
    ASSERT_FALSE(pictures.empty());
    for (std::string const& extension : pictures)
        EXPECT_TRUE(readable.contains(QByteArray::fromStdString(extension))) << extension;
}

TEST(ExtensionGroups, EveryExtensionIsLowerCaseWithoutDot)
{
    for (std::string const& group :
        {IFormatFile::GROUP_ALL_VIDEO, IFormatFile::GROUP_ALL_IMAGES, IFormatFile::GROUP_ALL_AUDIO, IFormatFile::GROUP_DVD}) {
        std::vector<std::string> const extensions = Zanvel::Conf::GetSupportedFormatExtensions(group);
        ASSERT_FALSE(extensions.empty()) << group;
        for (std::string const& extension : extensions) {
            QString const text = QString::fromStdString(extension);
            // A dot would turn the pattern into "*..mp4", and a semicolon could be taken for part
            // of the ";;" between filter entries.
            EXPECT_TRUE(!text.isEmpty() && text == text.toLower() && !text.contains('.') && !text.contains(';'))
                << extension;
        }
    }
}

TEST(ExtensionGroups, PatternsKeepTheLibraryOrderAndLeaveOutDvdExtensions)
{
    std::vector<std::string> const video = Zanvel::Conf::GetSupportedFormatExtensions(IFormatFile::GROUP_ALL_VIDEO);
    // Without an extension shared by both groups the loop below would leave nothing out, and the
    // test would pass without proving anything.
    ASSERT_NE(std::find(video.begin(), video.end(), "vob"), video.end()) << "the overlap this test is about";

    QStringList expected;
    for (std::string const& extension : video) {
        if (extension != "vob")
            expected.append("*." + QString::fromStdString(extension));
    }
    EXPECT_EQ(getGroupExtList(IFormatFile::GROUP_ALL_VIDEO), expected);
    EXPECT_EQ(Filesystem::videoExtensions(), expected);
    // What belongs to the DVD group is left out of the patterns, so the group itself ends up as
    // empty as an unknown one.
    EXPECT_TRUE(getGroupExtList(IFormatFile::GROUP_DVD).isEmpty());
    EXPECT_TRUE(getGroupExtList("no such group").isEmpty());
    EXPECT_EQ(Filesystem::supportedClipFileExtensions(),
        Filesystem::videoExtensions() + Filesystem::pictureExtensions() + Filesystem::musicExtensions());
}

TEST(ExtensionGroups, AnEntryShowsTheTipInParenthesesOnlyWhenTheGroupHasOne)
{
    EXPECT_EQ(getGroupExtFilter(IFormatFile::GROUP_ALL_VIDEO),
        entryOf("Video Files", QString::fromStdString(videoTip), Filesystem::videoExtensions()));
    EXPECT_EQ(getGroupExtFilter(IFormatFile::GROUP_ALL_IMAGES),
        entryOf("Image Files", QString::fromStdString(imagesTip), Filesystem::pictureExtensions()));
    EXPECT_EQ(getGroupExtFilter(IFormatFile::GROUP_ALL_AUDIO), entryOf("Audio Files", QString(), Filesystem::musicExtensions()));
    // Counts the parentheses apart from entryOf, so a mistake made both there and in the tested
    // code would still show.
    EXPECT_EQ(getGroupExtFilter(IFormatFile::GROUP_ALL_AUDIO).count('('), 1);
    EXPECT_EQ(getGroupExtFilter(IFormatFile::GROUP_ALL_VIDEO).count('('), 2);
}

TEST(ExtensionGroups, TheDialogFilterListsTheGroupsInOrderAndEndsWithAllFiles)
{
    // Audio is asked for before video to show that the argument decides the order.
    EXPECT_EQ(getExtFilterForDialog({IFormatFile::GROUP_ALL_AUDIO, IFormatFile::GROUP_ALL_VIDEO}),
        getGroupExtFilter(IFormatFile::GROUP_ALL_AUDIO) + ";;" + getGroupExtFilter(IFormatFile::GROUP_ALL_VIDEO)
            + ";;All Files (*.*)");
    // With no groups there must be no ";;" in front, which would make an empty first entry.
    EXPECT_EQ(getExtFilterForDialog({}), "All Files (*.*)");
}

TEST(ExtensionGroups, DvdFilesAreTakenOutWhateverTheirLetterCase)
{
    // Only the last suffix counts: "c.bup.mp4" is an mp4 file and stays, and "vob" without a dot
    // is a plain name.
    QStringList files{"/m/Menu.VOB", "/m/b.mp4", "/m/VIDEO_TS.Ifo", "/m/vob", "/m/c.bup.mp4", "/m/d.bup"};
    // The list passed in is changed: it loses the DVD files, which come back as the result, and
    // both lists keep their order.
    QStringList const removed = filterFilesFromDVD(files);
    EXPECT_EQ(removed, QStringList({"/m/Menu.VOB", "/m/VIDEO_TS.Ifo", "/m/d.bup"}));
    EXPECT_EQ(files, QStringList({"/m/b.mp4", "/m/vob", "/m/c.bup.mp4"}));
}
