#pragma once

// The main window of the end-to-end tests: media made by other tools added as the user adds
// them, the actions triggered once they are available, the export dialog filled in.

#include "MainWindowFixture.h"

#include "DialogTestSupport.h"

#include "ExportDialog.h"
#include "ExportResultDialog.h"

#include "MediaProbe.h"

#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Timeline/ClipTiming.h"
#include "Timeline/TrackType.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <algorithm>
#include <vector>

// The starts and lengths of the clips of one track, by start.
inline std::vector<std::pair<long long, long long>> trackLayout(Timeline::Object const& timeline, int track)
{
    std::vector<std::pair<long long, long long>> layout;
    for (auto const& [clip, timing] : timeline.clips)
        if (timing.track == track)
            layout.emplace_back(timing.timestamp, timing.duration);
    std::sort(layout.begin(), layout.end());
    return layout;
}

inline QString media(char const* name)
{
    return QString::fromStdString(SharedTestMedia(name));
}

// The user's whole job in the window: media of other tools in, edits, undo and redo, saved,
// reopened and exported.
class MainWindowEndToEndTest : public MainWindowTest
{
protected:
    Timeline::Object const& timeline() const { return *provider()->timeline; }

    std::size_t videoClips() const { return trackLayout(timeline(), Timeline::VideoTrack).size(); }

    // Two ImageMagick photos and a phone clip on the video track, the MP3 under them.
    void addMedia()
    {
        for (char const* name : {"photo_magick_800x600.jpg", "photo_magick_600x900.jpg", "phone_portrait.mp4"})
            window->addFile(media(name));
        ASSERT_TRUE(waitUntil([&] { return videoClips() == 3; }));
        window->addFile(media("music_clicks.mp3"));
        ASSERT_TRUE(waitUntil([&] { return trackLayout(timeline(), Timeline::MusicTrack).size() == 1; }));
        ASSERT_TRUE(waitUntil([&] { return timeline().composition != nullptr; }));
        pumpAWhile();
    }

    void trigger(char const* name)
    {
        QAction* const found = action(name);
        ASSERT_NE(found, nullptr) << name;
        ASSERT_TRUE(waitUntil([&] { return found->isEnabled(); })) << name;
        found->trigger();
    }

    // Fills the export dialog's folder and name and starts; closes the result.
    void exportTo(QString const& folder, QString const& name)
    {
        Settings::setLastUsedPresetGroup("Video");
        Settings::setLastUsedPresetId("MP4 H.264 AAC - Project Frame");
        std::unique_ptr<QTimer> const fill = whenModal<ExportDialog>([&](ExportDialog& shown) {
            QLineEdit* const destination = shown.findChild<QComboBox*>("destination")->lineEdit();
            destination->clear();
            QTest::keyClicks(destination, folder);
            QLineEdit* const field = shown.findChild<QLineEdit*>("name");
            field->clear();
            QTest::keyClicks(field, name);
            QTest::mouseClick(shown.findChild<QDialogButtonBox*>("exportButtonBox")->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
        });
        std::unique_ptr<QTimer> const close
            = whenModal<ExportResultDialog>([](ExportResultDialog& result) { QTest::keyClick(&result, Qt::Key_Return); });
        // A dialog still open after three minutes is reported and closed, so that the test ends
        // (an export of a few seconds takes a minute and more when every core runs other tests).
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] {
            while (QWidget* const modal = QApplication::activeModalWidget())
            {
                ADD_FAILURE() << "still open: " << modal->metaObject()->className();
                modal->close();
            }
        });
        giveUp.start(180000);
        // The button waits for the project to be loaded and laid out, as a person does.
        auto* const button = window->findChild<QPushButton*>("exportButton");
        ASSERT_TRUE(waitUntil([button] { return button->isEnabled(); }));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Exports the project through the export dialog to an MP4 movie, which our parser and
    // Debian's ffmpeg read back; the frame at `frameSeconds` must show a picture.
    void exportAndCheck(QString const& name, double frameSeconds)
    {
        ASSERT_TRUE(waitUntil([&] { return timeline().composition != nullptr && timeline().composition->range != nullptr; }));
        // The music outlasts the pictures: the movie is as long as the whole composition.
        Composition::Range const* const root = timeline().composition->range;
        double const seconds = (root->to - root->from) / 1000.0;
        QString const folder = makeFolder("movies");
        exportTo(folder, name);
        QString const movie = folder + QStringLiteral("/") + name + QStringLiteral(".mp4");
        ProbedFile const file = ProbeMediaFile(movie.toStdString());
        ASSERT_TRUE(file.opened);
        ProbedStream const* const video = file.find("video");
        ProbedStream const* const audio = file.find("audio");
        ASSERT_NE(video, nullptr);
        ASSERT_NE(audio, nullptr);
        EXPECT_NEAR(video->seconds, seconds, 0.1);
        EXPECT_GT(video->width, 0);
        EXPECT_GT(video->height, 0);
        EXPECT_GT(file.bytes, 0);

        // The frame decoded by Debian's ffmpeg is not blank.
        QProcess decoder;
        decoder.start(QStringLiteral("ffmpeg"), {"-v", "error", "-ss", QString::number(frameSeconds), "-i", movie, "-frames:v", "1", "-f", "rawvideo",
                                                 "-pix_fmt", "gray", "-"});
        ASSERT_TRUE(decoder.waitForFinished(30000));
        QByteArray const frame = decoder.readAllStandardOutput();
        ASSERT_EQ(frame.size(), video->width * video->height);
        auto const [darkest, brightest] = std::minmax_element(frame.begin(), frame.end(),
                                                              [](char a, char b) { return uchar(a) < uchar(b); });
        EXPECT_GT(uchar(*brightest) - uchar(*darkest), 20);
    }
};
