/*
 * Checks what an export needs before and around the encoding itself: the texts for error codes,
 * the choice of preset and of destination folder, and the removal of partial files at start. The
 * provider tests work through a real combo box: setComboBox() connects and fills it, the test
 * changes its index or text, and the provider's answers are compared. The settings are shared by
 * all these tests, so each fixture's SetUp() clears what a commit() may have stored. Files are
 * written only under temporary folders.
 */
#include "ExportTestResources.h"

#include "Export/DestinationProvider.h"
#include "Export/PartialFiles.h"
#include "Export/PresetProvider.h"
#include "Export/TranscodingErrorMessage.h"
#include "Media/Audio.h"
#include "Media/Video.h"
#include "Settings/RecentLists.h"
#include "Settings/Settings.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/Core/DataOutputFF.h"
#include "Zanvel/Proc/TranscodingErrors.h"
#include "Zanvel/Util/StringConversion.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

using Zanvel::Proc::ProcessingError;
namespace Errors = Zanvel::Proc::TranscodingErrors;

// The codec id can be left out because only some texts depend on it, such as the one for a missing
// encoder, which has its own wording for "mp3".
QString describe(int code, std::string const& codecId = {})
{
    return Export::describeTranscodingError(ProcessingError(code, codecId));
}

TEST(TranscodingErrorMessages, CancelledIsEmptyAndUnlistedCodesGiveTheSupportText)
{
    EXPECT_TRUE(describe(Errors::CANCELLED).isEmpty());
    // The percent sign of the link is no placeholder.
    QString const fallback = "An unknown error has occurred while exporting the file.\nYou can contact support for help at "
                             "<a href='mailto:help%40example.org'>help%40example.org</a>";
    // The whole text is compared because QString::arg() would take %40 for a place marker and so
    // lose the encoded @ of the address.
    for (int const code : {0, -1, 9, 12, 23, 28})
        EXPECT_EQ(describe(code), fallback) << code;
}

TEST(TranscodingErrorMessages, EncoderCodesNameTheMp3CodecOrAnyCodec)
{
    // The expected link comes from the application, as the message's own does, so a changed
    // address does not break the test.
    QString const link = Zanvel::Util::fromUtf8(
        Zanvel::App::Application::Instance()->GetUrl(Zanvel::URLKeys::GET_LAME_URL));
    EXPECT_EQ(describe(Errors::ENCODER_NOT_FOUND, "mp3"),
              QString("The necessary MP3 codec could not be found. Please follow the <a href='%1'>link</a> to "
                      "download the free MP3 codec.")
                  .arg(link));
    // A codec id is passed here as well, yet the text stays general: refusal and failure of an
    // encoder share one sentence that names no codec.
    EXPECT_EQ(describe(Errors::ENCODER_REFUSED, "h264"), "The chosen codec is not supported.");
    EXPECT_EQ(describe(Errors::ENCODER_FAILED, "aac"), "The chosen codec is not supported.");
    EXPECT_EQ(describe(Errors::OUTPUT_FAILED), "Can not create output file");
    EXPECT_TRUE(describe(21).contains("select an audio preset"));
    EXPECT_FALSE(describe(22).contains("select an audio preset"));
}

// The application's presets, with nothing remembered from an earlier export.
class PresetProviderTest : public testing::Test
{
protected:
    // Settings outlast a single test: without this reset, the "Audio" or "Removed Group" stored by
    // one test would be the starting tag of the next. The provider is already constructed at this
    // point, but no box is set yet.
    void SetUp() override
    {
        Settings::setLastUsedPresetGroup({});
        Settings::setLastUsedPresetId({});
    }

    // Reads the item data, which holds the preset identifiers that `presetId` is compared with,
    // not the text on display.
    QStringList items() const
    {
        QStringList texts;
        for (int index = 0; index < box.count(); ++index)
            texts << box.itemData(index).toString();
        return texts;
    }

    // Members are destroyed in reverse order, so the box goes before the provider, whose
    // destructor must not rely on it.
    Export::PresetProvider provider;
    QComboBox box;
};

TEST_F(PresetProviderTest, TagsFollowTheOrderFileAndTheBoxListsTheFirstTagsPresets)
{
    // The tags are there as soon as the provider is constructed; only the current tag and the
    // entries need a box.
    EXPECT_EQ(provider.tags, (std::vector<std::string>{"Video", "Web", "Audio"}));
    provider.setComboBox(&box);
    // No group is remembered, so the first tag is taken, and the first of its presets with it.
    EXPECT_EQ(provider.tag, "Video");
    EXPECT_EQ(items(), (QStringList{"MP4 H.264 AAC - Project Frame", "MP4 H.264 AAC - 1080p",
                                    "MP4 H.264 AAC - 720p Constant Bit Rate", "Matroska H.264 AAC - Project Frame",
                                    "WebM VP9 Opus - 720p", "AVI MPEG-4 MP3 - 640x480"}));
    EXPECT_EQ(provider.presetId, "MP4 H.264 AAC - Project Frame");
}

TEST_F(PresetProviderTest, EachTagKeepsTheEntryChosenLast)
{
    provider.setComboBox(&box);
    box.setCurrentIndex(2);
    provider.selectTag("Audio");
    box.setCurrentIndex(1);
    EXPECT_EQ(provider.presetId, "MP3 - 44.1 kHz Stereo 320 kbit/s");
    provider.selectTag("Video");
    // The box held the Audio entries in between, so index 2 comes from what the provider kept for
    // "Video". The same holds for index 1 of "Audio" below.
    EXPECT_EQ(box.currentIndex(), 2);
    EXPECT_EQ(provider.presetId, "MP4 H.264 AAC - 720p Constant Bit Rate");
    provider.selectTag("Audio");
    EXPECT_EQ(box.currentIndex(), 1);
}

TEST_F(PresetProviderTest, CommittedChoiceIsRestoredAndAnUnknownGroupLeavesTheBoxEmpty)
{
    provider.setComboBox(&box);
    provider.selectTag("Audio");
    box.setCurrentIndex(2);
    provider.commit();
    {
        // A second provider with its own box shares nothing with the first but the settings, so
        // the choice can only have come through commit().
        Export::PresetProvider next;
        QComboBox nextBox;
        next.setComboBox(&nextBox);
        EXPECT_EQ(next.tag, "Audio");
        EXPECT_EQ(nextBox.currentIndex(), 2);
        EXPECT_EQ(next.presetId, "WAV - Project Audio");
    }
    // Only the group is replaced; the preset identifier stored by commit() stays. The unknown
    // group is kept as the tag although it has no entries to list.
    Settings::setLastUsedPresetGroup("Removed Group");
    Export::PresetProvider next;
    QComboBox nextBox;
    next.setComboBox(&nextBox);
    EXPECT_EQ(next.tag, "Removed Group");
    EXPECT_EQ(nextBox.count(), 0);
    EXPECT_EQ(next.presetId, "WAV - Project Audio") << "the remembered identifier is still taken";
}

TEST_F(PresetProviderTest, BestQualityScalesTheAutomaticVideoBitRateOnly)
{
    provider.setComboBox(&box);
    box.setCurrentIndex(2); // 720p, automatic constant bit rate
    // The project differs from the preset in size and rate, which shows whose numbers count: 1280
    // * 720 * 30 * 0.1 = 2,764,800, cut to 2,764,000, while the project's own 1920 * 1080 * 25 *
    // 0.1 would give 5,184,000.
    Media::Video video;
    video.width = 1920;
    video.height = 1080;
    video.frameRateN = 25;
    video.frameRateD = 1;
    Media::Audio audio;
    Zanvel::ClientAPI::BitrateRange const good = provider.bitrate(&video);
    Zanvel::ClientAPI::BitrateRange const goodAudio = provider.bitrate(&audio);
    EXPECT_EQ(good.maximum, 2764000); // 0.1 bit per pixel of the preset's frame and rate, in whole kilobits
    // Equal limits are what makes the bit rate constant.
    EXPECT_EQ(good.minimum, good.maximum);
    EXPECT_EQ(goodAudio.maximum, 320000);

    int qualityChanges = 0;
    QObject::connect(&provider, &Export::PresetProvider::qualityChanged, [&qualityChanges] { ++qualityChanges; });
    provider.setQuality(Export::Best);
    provider.setQuality(Export::Best);
    EXPECT_EQ(qualityChanges, 1) << "an equal quality is no change";
    // Both limits grow by the same factor, so the rate stays constant: 8 * 2,764,000 = 22,112,000.
    // The audio keeps its 320,000.
    EXPECT_EQ(provider.bitrate(&video), (Zanvel::ClientAPI::BitrateRange{8 * good.minimum, 8 * good.maximum}));
    EXPECT_EQ(provider.bitrate(&audio), goodAudio);
}

TEST_F(PresetProviderTest, AReducibleAspectGivesTheSameFrame)
{
    provider.setComboBox(&box);
    Media::Video wide;
    wide.width = 1440;
    wide.height = 1080;
    // Covers a preset that takes the project's frame (0) and one of a fixed size (1). 32:20 and
    // 8:5 are the same ratio, so neither may let the unreduced terms reach its result.
    for (int const index : {0, 1})
    {
        box.setCurrentIndex(index);
        wide.aspectX = 32;
        wide.aspectY = 20;
        Zanvel::Conf::FrameInfo const given = provider.frameInfo(&wide);
        wide.aspectX = 8;
        wide.aspectY = 5;
        Zanvel::Conf::FrameInfo const reduced = provider.frameInfo(&wide);
        EXPECT_EQ(given.width, reduced.width);
        EXPECT_EQ(given.height, reduced.height);
        EXPECT_EQ(given.aspectX, reduced.aspectX);
        EXPECT_EQ(given.aspectY, reduced.aspectY);
    }
}

TEST_F(PresetProviderTest, AudioPresetsTakeOrFixTheProjectsSound)
{
    provider.setComboBox(&box);
    provider.selectTag("Audio");
    Media::Audio mono;
    mono.channelLayout = Zanvel::Conf::CH_LAYOUT_MONO;
    mono.sampleRate = 32000;
    Media::Video video;
    // The answer depends on the preset, not on the argument: a video is passed, but an audio
    // preset has none.
    EXPECT_FALSE(provider.videoExists(&video));
    EXPECT_TRUE(provider.audioExists(&mono));
    // True for the entry that takes over the project's sound, 32 kHz mono here, and false for the
    // next one, which sets its own rate and channels.
    EXPECT_TRUE(provider.presetHasSAISettings());
    Zanvel::Conf::SampleInfo const project = provider.sampleInfo(&mono);
    EXPECT_EQ(project.sampleRate, 32000);
    EXPECT_EQ(project.channelLayout, Zanvel::Conf::CH_LAYOUT_MONO);
    box.setCurrentIndex(1); // 44.1 kHz stereo
    EXPECT_FALSE(provider.presetHasSAISettings());
    Zanvel::Conf::SampleInfo const fixed = provider.sampleInfo(&mono);
    EXPECT_EQ(fixed.sampleRate, 44100);
    EXPECT_EQ(fixed.channelLayout, Zanvel::Conf::CH_LAYOUT_STEREO);
}

TEST_F(PresetProviderTest, OpusIsAt48kHzAndFramesAreEven)
{
    provider.setComboBox(&box);
    box.setCurrentIndex(4); // WebM, Opus
    Media::Audio audio;
    audio.sampleRate = 44100;
    // Opus has no 44.1 kHz mode, so the project's rate gives way to 48 kHz.
    EXPECT_EQ(provider.sampleInfo(&audio).sampleRate, 48000);
    box.setCurrentIndex(0); // the project's frame
    Media::Video odd;
    odd.width = 321;
    odd.height = 239;
    // Asks the codec's settings, which the encoder gets. Both sides are rounded down to even
    // numbers, 321 to 320 and 239 to 238, since 4:2:0 video stores its colours for blocks of two
    // by two pixels.
    Zanvel::Conf::FrameInfo const frame = provider.formatCodec(&odd)->GetFrameInfo();
    EXPECT_EQ(frame.width, 320u);
    EXPECT_EQ(frame.height, 238u);
}

TEST(PresetProviderWithoutPresets, LeavesTagAndBoxEmpty)
{
    QTemporaryDir empty;
    // Has to come before the provider, which looks for its presets while it is constructed.
    ResourcesOverride noPresets(empty.path());
    Export::PresetProvider provider;
    QComboBox box;
    provider.setComboBox(&box);
    EXPECT_TRUE(provider.tags.empty());
    EXPECT_TRUE(provider.tag.empty());
    EXPECT_EQ(box.count(), 0);
    EXPECT_TRUE(provider.presetId.empty());
    // Without a chosen preset the result is null, so callers have to check it.
    EXPECT_EQ(provider.preset(), nullptr);
}

// The destination folders, with nothing remembered and the export folder in a temporary folder.
class DestinationProviderTest : public testing::Test
{
protected:
    // The provider was constructed before this runs, so the tests also rely on it reading the
    // folders no earlier than setComboBox().
    void SetUp() override
    {
        Settings::setExportPath(root.filePath("Exports"));
        Filesystem::saveLastUsedOutputDirectories({});
        Settings::setLastTarget({});
    }

    QStringList items() const
    {
        QStringList texts;
        for (int index = 0; index < box.count(); ++index)
            texts << box.itemText(index);
        return texts;
    }

    // Declared first and so destroyed last: the folder is removed after the provider and the box
    // are gone.
    QTemporaryDir root;
    Export::DestinationProvider provider;
    QComboBox box;
};

TEST_F(DestinationProviderTest, TheExportFolderComesFirstAndAnUnknownLastTargetSelectsIt)
{
    box.setEditable(true);
    provider.setComboBox(&box);
    EXPECT_EQ(items(), QStringList{root.filePath("Exports")});
    EXPECT_EQ(box.currentIndex(), 0);
    // The settings change behind the provider's back; load() makes it read them again. "gone" is
    // in neither the history nor the export folder, so the selection falls back to index 0.
    Filesystem::saveLastUsedOutputDirectories({root.filePath("a"), root.filePath("b")});
    Settings::setLastTarget(root.filePath("gone"));
    provider.load();
    EXPECT_EQ(items(), (QStringList{root.filePath("Exports"), root.filePath("a"), root.filePath("b")}));
    EXPECT_EQ(box.currentIndex(), 0);
}

TEST_F(DestinationProviderTest, CommitKeepsTenFoldersWithoutTheExportFolder)
{
    // setEditText() has no effect on a box that is not editable.
    box.setEditable(true);
    provider.setComboBox(&box);
    provider.commit(); // the export folder itself
    // The export folder is always listed first, so it is stored as the last target but not in the
    // history, where it would appear twice.
    EXPECT_TRUE(Filesystem::lastUsedOutputDirectories().isEmpty());
    EXPECT_EQ(Settings::lastTarget(), root.filePath("Exports"));
    EXPECT_EQ(items(), QStringList{root.filePath("Exports")});
    // Each commit puts its folder at the front. The eleventh pushes out folder1, which leaves
    // folder11 down to folder2.
    for (int folder = 1; folder <= 11; ++folder)
    {
        box.setEditText(root.filePath(QString("folder%1").arg(folder)));
        provider.commit();
    }
    QStringList const remembered = Filesystem::lastUsedOutputDirectories();
    ASSERT_EQ(remembered.size(), 10);
    EXPECT_EQ(remembered.front(), root.filePath("folder11"));
    EXPECT_FALSE(remembered.contains(root.filePath("folder1"))) << "the oldest is dropped";
    EXPECT_EQ(box.currentText(), root.filePath("folder11"));
    EXPECT_EQ(items().count(root.filePath("Exports")), 1);
}

TEST_F(DestinationProviderTest, PathIsCleaned)
{
    box.setEditable(true);
    provider.setComboBox(&box);
    box.setEditText(root.path() + "//videos/./holiday/");
    // The doubled slash, the "." level and the trailing slash all go.
    EXPECT_EQ(provider.path(), QDir::toNativeSeparators(root.path() + "/videos/holiday"));
}

TEST_F(DestinationProviderTest, CreatesMissingLevelsAndRefusesUnusablePaths)
{
    box.setEditable(true);
    provider.setComboBox(&box);
    box.setEditText(root.filePath("new/deeper"));
    // createPath() returns the error text, so an empty string means success.
    EXPECT_TRUE(provider.createPath().isEmpty());
    EXPECT_TRUE(QDir(root.filePath("new/deeper")).exists());
    // The temporary QFile creates an empty file and closes it at the end of the statement. A plain
    // file cannot have a folder inside it, so the next path must fail.
    QFile(root.filePath("plain")).open(QIODevice::WriteOnly);
    box.setEditText(root.filePath("plain/inside"));
    EXPECT_FALSE(provider.createPath().isEmpty());
    box.setEditText("relative/folder");
    EXPECT_FALSE(provider.createPath().isEmpty());
}

// A folder where no file can be created: only the levels made for it are removed again, not the
// empty folders that were there before.
TEST_F(DestinationProviderTest, AFailedCreationRemovesOnlyTheLevelsItMade)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the super-user";
    QDir().mkpath(root.filePath("locked"));
    // The folder can be listed and entered but not written to, so it passes as existing and fails
    // only when a file is to be created in it.
    QFile::setPermissions(root.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    box.setEditable(true);
    provider.setComboBox(&box);
    box.setEditText(root.filePath("locked"));
    EXPECT_EQ(provider.createPath(), QString("Can not create file in directory %1").arg(root.filePath("locked")));
    EXPECT_TRUE(QDir(root.filePath("locked")).exists()) << "the chosen folder existed before";
    // The checks above are EXPECTs, so this runs even when one fails, and the folder is writable
    // again before `root` is removed.
    QFile::setPermissions(root.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// What a killed export leaves in `folder`: the hidden file it was writing, never put in place.
// The export writes it in a folder of its own, where it goes with the export; its copy stays.
QString leaveKilledExport(QString const& folder)
{
    QTemporaryDir staging;
    boost::intrusive_ptr<Zanvel::Core::DataOutputFF> const output =
        Zanvel::Core::DataOutputFF::Create(Zanvel::Util::toUtf8(staging.filePath("movie.mp4")));
    output->Write("a part of a film", 16);
    // The name is the one DataOutputFF really chose, so the sweep is tested against its actual
    // naming and not against a pattern repeated here.
    QString const written = Zanvel::Util::fromUtf8(output->GetTemporaryPath());
    QString const left = folder + QLatin1Char('/') + QFileInfo(written).fileName();
    // QFile::copy() does not create missing folders, so the target folder has to exist first.
    QDir().mkpath(folder);
    QFile::copy(written, left);
    return left;
}

// At start, the partial files that killed exports left in the export folders go: the default
// folder, the folders of the history and the last one; no other file, and no other folder.
TEST_F(DestinationProviderTest, TheSweepAtStartRemovesOnlyWhatKilledExportsLeft)
{
    QStringList const known = {root.filePath("Exports"), root.filePath("a"), root.filePath("last")};
    Filesystem::saveLastUsedOutputDirectories({root.filePath("a")});
    Settings::setLastTarget(root.filePath("last"));
    // Near misses that must survive: a finished film, a hidden name whose ending is one character
    // shorter than that of the next, the longer ending without the leading dot, and an unrelated
    // hidden file.
    QStringList const users = {QStringLiteral("movie.mp4"), QStringLiteral(".movie.mp4.part-Ab12C"),
                               QStringLiteral("notes.part-Ab12Cd"), QStringLiteral(".config")};
    QStringList partials;
    for (QString const& folder : known + QStringList{root.filePath("other")})
    {
        partials << leaveKilledExport(folder);
        for (QString const& name : users)
        {
            QFile file(folder + QLatin1Char('/') + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // "other" is the last folder of the loop, so its partial file is the last in the list. Taking
    // it out leaves just the three that the sweep has to report.
    QString const elsewhere = partials.takeLast();

    QStringList removed = Export::sweepPartialFiles();
    // Both lists are sorted because the order in which the folders are swept does not matter.
    removed.sort();
    partials.sort();
    EXPECT_EQ(removed, partials);
    QStringList expected = users;
    expected.sort();
    for (QString const& folder : known)
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected) << folder.toStdString();
    EXPECT_TRUE(QFileInfo::exists(elsewhere)) << "a folder that no export used is not ours to sweep";
}

} // namespace
