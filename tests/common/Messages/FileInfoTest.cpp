/*
 * Checks what the file information dialog shows for a media file record. Dialog::showFileInfo()
 * blocks in a modal dialog, so an InfoReader made just before the call waits on a timer, copies
 * the label texts from inside the dialog's event loop and closes it. shownFields() wraps that
 * sequence and returns the texts by label name. The fixture builds a complete file, and the tests
 * then remove or damage parts of it before showing it.
 */
#include "Messages/Dialog.h"

#include "Media/AudioTrack.h"
#include "Media/File.h"
#include "Media/VideoTrack.h"
#include "Types/String.h"

#include "Zanvel/Gui/FileInfoDialog.h"

#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// These are the object names of the dialog's labels, by which findChild() looks them up. The
// "video" and "audio" in them also matter, because one test picks its rows by that part of the
// name.
QStringList const fieldNames = {"fileName", "fileFormatName", "videoCodecName", "videoGeometry", "videoAspectRatio",
    "videoDuration", "videoFrameRate", "videoBitRate", "audioCodecName", "audioChannelCount", "audioDuration",
    "audioSampleRate", "audioBitRate"};

// Reads the next file information dialog that opens and closes it: a zero-delay timer finds it
// from inside the dialog's own event loop.
class InfoReader
{
public:
    InfoReader()
    {
        schedule();
    }

    bool shown = false;
    QMap<QString, QString> fields;
    QWidget* parent = nullptr;

private:
    void schedule()
    {
        // A single shot fires once, so schedule() runs again until the dialog is up. Using the
        // member as context drops a pending shot when the reader is destroyed.
        QTimer::singleShot(0, &m_timerContext, [this] {
            auto* const dialog = qobject_cast<Zanvel::Gui::FileInfoDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
            {
                schedule();
                return;
            }
            read(*dialog);
            // Ends the dialog's event loop and lets showFileInfo() return. It has to come after
            // read(), which needs the labels.
            dialog->reject();
        });
    }

    void read(Zanvel::Gui::FileInfoDialog& dialog)
    {
        shown = true;
        parent = dialog.parentWidget();
        for (QString const& name : fieldNames)
        {
            auto const* const label = dialog.findChild<QLabel*>(name);
            // Reports a missing label without stopping, so the remaining labels are still read and
            // the dialog still gets closed.
            EXPECT_NE(label, nullptr) << name.toStdString();
            if (label != nullptr)
                fields[name] = label->text();
        }
    }

    QObject m_timerContext;
};

QMap<QString, QString> shownFields(Media::File const& file)
{
    InfoReader reader;
    Dialog::showFileInfo(&file);
    EXPECT_TRUE(reader.shown);
    return reader.fields;
}

// A file with two tracks of each kind, of which the dialog shows the first.
class ShowFileInfo : public testing::Test
{
protected:
    ShowFileInfo()
    {
        // The record holds plain pointers to the fixture's members, so these have to live as long
        // as the file is used. As members of one fixture they do.
        file.path = &path;
        file.format = "mov,mp4,m4a";
        // In milliseconds: 61500 is 61.5 seconds, which the dialog shows as 00:01:01 with the half
        // second dropped.
        file.length = 61500;
        file.isOpened = true;
        video.codecId = "h264";
        video.width = 1280;
        video.height = 720;
        video.aspectX = 16;
        video.aspectY = 9;
        video.bitrate = 4500000;
        // The second tracks have other codecs than the first ones, so a dialog that read the wrong
        // track would show "mjpeg" or "mp3" and fail.
        secondVideo.codecId = "mjpeg";
        audio.codecId = "aac";
        audio.channelLayout = Zanvel::Conf::CH_LAYOUT_5POINT1;
        audio.sampleRate = 48000;
        audio.bitrate = 128000;
        secondAudio.codecId = "mp3";
        file.videoTracks = {&video, &secondVideo};
        file.audioTracks = {&audio, &secondAudio};
    }

    Types::String path{"/media/holiday/beach.mp4"};
    Media::File file;
    Media::File::Track::Video video;
    Media::File::Track::Video secondVideo;
    Media::File::Track::Audio audio;
    Media::File::Track::Audio secondAudio;
};

TEST_F(ShowFileInfo, ShowsTheFormatAndTheFirstTrackOfEachKind)
{
    QMap<QString, QString> const shown = shownFields(file);

    EXPECT_EQ(shown["fileName"], "beach.mp4");
    EXPECT_EQ(shown["fileFormatName"], "mov,mp4,m4a");
    EXPECT_EQ(shown["videoCodecName"], "h264");
    EXPECT_EQ(shown["videoGeometry"], "1280x720");
    EXPECT_EQ(shown["videoAspectRatio"], "16:9");
    EXPECT_EQ(shown["videoDuration"], "00:01:01");
    // The fixture sets no frame rate, so this is what a track left at its initial values shows.
    EXPECT_EQ(shown["videoFrameRate"], "29.97");
    EXPECT_EQ(shown["videoBitRate"], "4.5 Mbps");
    EXPECT_EQ(shown["audioCodecName"], "aac");
    // The count is derived from the channel layout: 5.1 means five channels and one for low
    // frequencies, so 6.
    EXPECT_EQ(shown["audioChannelCount"], "6");
    EXPECT_EQ(shown["audioDuration"], "00:01:01");
    EXPECT_EQ(shown["audioSampleRate"], "48 kHz");
    EXPECT_EQ(shown["audioBitRate"], "128 kbps");
}

TEST_F(ShowFileInfo, AMissingKindOfTrackLeavesItsRowsEmpty)
{
    // Matches by substring, which picks the six video rows here and the five audio rows below. The
    // file name and format rows contain neither word and stay out.
    QStringList const videoFields = fieldNames.filter("video");
    QStringList const audioFields = fieldNames.filter("audio");

    file.videoTracks.clear();
    QMap<QString, QString> shown = shownFields(file);
    for (QString const& name : videoFields)
        EXPECT_TRUE(shown[name].isEmpty()) << name.toStdString();
    EXPECT_EQ(shown["audioCodecName"], "aac");

    file.videoTracks = {&video};
    file.audioTracks.clear();
    shown = shownFields(file);
    for (QString const& name : audioFields)
        EXPECT_TRUE(shown[name].isEmpty()) << name.toStdString();
    EXPECT_EQ(shown["videoCodecName"], "h264");
}

TEST_F(ShowFileInfo, DurationsWrapAtADay)
{
    // 25 hours and one second are 90001 seconds. Taking off a full day of 86400 leaves 3601, shown
    // as 01:00:01.
    file.length = (25LL * 3600 + 1) * 1000;
    QMap<QString, QString> const shown = shownFields(file);
    EXPECT_EQ(shown["videoDuration"], "01:00:01");
    EXPECT_EQ(shown["audioDuration"], "01:00:01");
}

// What a damaged archive can hold: no path, null tracks, a frame rate without denominator.
TEST_F(ShowFileInfo, IncompleteRecordsShowWhatTheyHave)
{
    file.path = nullptr;
    // The list is not empty but its only entry is null, so checking the list's size alone would
    // not be enough before reading the first track.
    file.audioTracks = {nullptr};
    video.frameRateD = 0;
    QMap<QString, QString> const shown = shownFields(file);

    EXPECT_TRUE(shown["fileName"].isEmpty());
    EXPECT_EQ(shown["videoFrameRate"], "0");
    EXPECT_TRUE(shown["audioCodecName"].isEmpty());
}

TEST_F(ShowFileInfo, StandsOverTheActiveWindow)
{
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(QApplication::activeWindow(), &window);

    InfoReader reader;
    Dialog::showFileInfo(&file);

    EXPECT_EQ(reader.parent, &window);
}

} // namespace
