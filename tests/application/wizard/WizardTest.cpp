/*
 * Plays a user who goes through the slideshow wizard and checks the labels on the screen, the
 * slideshow model and the clips that end up on the timeline. The fixture shows the dialog with a
 * builder on an empty timeline, and its helpers find widgets by object name. Tests add media
 * through scripted file dialogs, wait until the files are opened, choose styles and music, and
 * press Finish. That press returns when the build is over, so the results are read right after it.
 * Anything that has to happen during the build comes from a timer.
 */
#include "WizardTestSupport.h"

#include "AudioListModel.h"
#include "SlideCollectionScene.h"
#include "SlideCollectionView.h"
#include "SlideCollectionWidget.h"
#include "SlideItem.h"
#include "SlideshowMaster.h"
#include "StepMusic.h"

#include "BoxAnswerer.h"
#include "ScriptedDialogs.h"
#include "TestWaits.h"

#include "BeatDetection/Object.h"
#include "Dialogs/ExtensionGroups.h"
#include "Media/File.h"
#include "Slideshow/Audio.h"
#include "Slideshow/Object.h"
#include "Slideshow/Slide.h"
#include "Slideshow/SlideshowBuilder.h"
#include "Timeline/Clip.h"
#include "Timeline/TrackType.h"
#include "Types/String.h"
#include "Widgets/ZComboBox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A clip with its place on a track, in milliseconds. The clip still belongs to the timeline, so
// the pointer lasts only as long as the clip stays there.
struct PlacedClip
{
    long long start;
    long long duration;
    Timeline::Clip const* clip;
};

// The start comes from the track's timing and the duration from the timeline's clip map. A clip
// that is on the track but not in the map makes at() throw.
std::vector<PlacedClip> clipsOn(Timeline::Object const* timeline, int track)
{
    std::vector<PlacedClip> placed;
    for (auto const& [start, clip] : timeline->trackTiming(track))
        placed.push_back({start, timeline->clips.at(clip).duration, clip});
    return placed;
}

// A clip without a file or path gives an empty name, so a comparison fails with a readable message
// instead of following a null pointer.
QString fileOf(Timeline::Clip const* clip)
{
    return clip->file && clip->file->path ? QFileInfo(*clip->file->path).fileName() : QString();
}

// The wizard as the main window runs it: a builder on the project's timeline, the picture
// patterns, the stock tracks in their folder.
class Wizard : public WizardWorld
{
protected:
    Wizard()
    {
        // The tracks are in their folder before the dialog exists, so it finds them whenever it
        // looks.
        installStockTracks({"Adventure", "Mystic", "Romantic", "Travel"});
        dialog = std::make_unique<SlideshowMaster>();
        builder = new SlideshowBuilder(timeline);
        dialog->setBuilder(builder);
        QStringList const patterns = Filesystem::pictureExtensions();
        dialog->setSupportedFileExtensions(QSet<QString>(patterns.cbegin(), patterns.cend()));
        dialog->show();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    ~Wizard() override
    {
        // Reset by hand rather than left to the member's destruction, so that the events the
        // dialog leaves behind run while the controllers in the base class are still alive. After
        // a test that has already reset it, this does nothing.
        dialog.reset();
        pumpAWhile();
    }

    template <class T>
    T* find(char const* name)
    {
        return child<T>(dialog.get(), name);
    }

    void click(char const* name)
    {
        // Press and release land in the middle of the button and take the same way as the user's
        // mouse.
        QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton);
    }

    QString text(char const* name)
    {
        return find<QLabel>(name)->text();
    }

    Slideshow::Object const* slideshow() const
    {
        // The qualified name picks the slideshow records among the controller's views. The first
        // record is enough, as a test runs one wizard; without any record the result is null.
        auto const& held = slideshows.Message::View<Slideshow::Object>::records;
        return held.empty() ? nullptr : held.begin()->first;
    }

    SlideCollectionView* sorterView()
    {
        return find<SlideCollectionView>("slideCollection");
    }

    // The view and the widget are both looked up as "slideCollection"; the type given to find
    // decides which one comes back.
    SlideCollectionScene* sorter()
    {
        return find<SlideCollectionWidget>("slideCollection")->scene();
    }

    // The default point is in the item's own coordinates. The result holds only for the present
    // layout, so ask again after slides are added, removed or moved.
    QPoint slidePoint(int index, QPointF local = QPointF(80, 30))
    {
        return Gesture::viewPoint(sorterView(), sorter()->itemOf(slideshow()->slides.at(index)), local);
    }

    // Five photos from four tools through "+File" and "+Folder".
    void addPhotos()
    {
        {
            ScriptedDialogs const dialogs({{media("photo_cjpeg.jpg"), media("photo_magick_800x600.jpg"),
                                            media("photo_orientation_6.jpg")}});
            click("buttonAddFile");
        }
        // A failed ASSERT leaves only this helper, and the calling test goes on. The tests
        // therefore check the slides again where they depend on them.
        ASSERT_TRUE(waitForSlides(slideshow(), 3));
        QDir const folder(path(QString()));
        ASSERT_TRUE(folder.mkpath("more"));
        ASSERT_TRUE(QFile::copy(media("photo_magick_600x900.jpg"), folder.filePath("more/portrait.jpg")));
        ASSERT_TRUE(QFile::copy(media("slide_4.png"), folder.filePath("more/screen.png")));
        {
            ScriptedDialogs const dialogs({{folder.filePath("more")}});
            click("buttonAddFolder");
        }
        // The folder's two files join the three chosen singly: 3 + 2 = 5.
        ASSERT_TRUE(waitForSlides(slideshow(), 5));
        pumpAWhile();
    }

    QStringList slideNames()
    {
        QStringList names;
        for (Slideshow::Slide const* slide : slideshow()->slides)
            names.append(QString(*slide->name));
        return names;
    }

    // The client sits in a base class and so exists before this initializer runs. The constructor
    // body then hands the timeline to the builder.
    Timeline::Object const* const timeline = client.addTimeline();
    SlideshowBuilder* builder = nullptr;
    std::unique_ptr<SlideshowMaster> dialog;
};

TEST_F(Wizard, ANewWizardStartsAtThePhotosWithTheRestClosed)
{
    EXPECT_EQ(dialog->windowTitle(), "Slideshow master");
    EXPECT_EQ(dialog->size(), QSize(862, 484));
    EXPECT_EQ(find<QStackedWidget>("workSpace")->currentIndex(), 0);
    EXPECT_TRUE(find<QToolButton>("buttonPhoto")->isChecked());
    EXPECT_FALSE(find<QToolButton>("buttonTransition")->isEnabled());
    EXPECT_FALSE(find<QToolButton>("buttonMusic")->isEnabled());
    EXPECT_FALSE(find<QWidget>("informationFrame")->isEnabled());
    EXPECT_EQ(text("slideshowDurationLabel"), "00:00");
    EXPECT_EQ(text("slidesAddedLabel"), "0");
    // An ordinary QDialog closes on Escape and presses its default button on Return or Enter; the
    // wizard has to stay open and unstarted through all three.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(dialog.get(), key);
    pumpAWhile();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(builder->state, SlideshowBuilder::NotStarted);
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
}

// The whole road without beats: photos added, turned, removed and reordered; a style and its
// longest transition; a stock track and an own file trimmed and louder; Finish, and the timeline
// the builder made.
TEST_F(Wizard, PhotosAStyleAndMusicBecomeTheTimeline)
{
    addPhotos();
    SlideshowBuilder* const running = builder;
    EXPECT_EQ(text("slidesAddedLabel"), "5");
    // Five slides in 20 seconds make 4 seconds for each.
    EXPECT_EQ(text("slideshowDurationLabel"), "00:20");
    EXPECT_TRUE(find<QToolButton>("buttonTransition")->isEnabled());

    // Turned with Ctrl+R, one removed with its button and one with Delete, one dragged.
    Gesture::click(sorterView(), slidePoint(1));
    QTest::keyClick(sorterView(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(slideshow()->slides.at(1)->angle, 90);
    // The button is clicked at (16, 16), which lies inside a picture of 96x32.
    sorterView()->setRemovePixmap(QPixmap(96, 32));
    Gesture::hover(sorterView(), slidePoint(4));
    SlideCollectionScene::SlideItem* const last = sorter()->itemOf(slideshow()->slides.at(4));
    Gesture::click(sorterView(), Gesture::viewPoint(sorterView(), last->removeButton(), QPointF(16, 16)));
    // The button's removal is waited for, because the next click takes index 3 as the last of four
    // slides.
    ASSERT_TRUE(waitUntil([this] { return slideshow()->slides.size() == 4; }));
    Gesture::click(sorterView(), slidePoint(3));
    QTest::keyClick(sorterView(), Qt::Key_Delete);
    pumpAWhile();
    ASSERT_EQ(slideshow()->slides.size(), 3u);
    // The drop point lies 60 pixels to the right of the usual point on the last slide, so the
    // first slide goes behind it: A, B, C becomes B, C, A.
    Gesture::drag(sorterView(), slidePoint(0), slidePoint(2) + QPoint(60, 0));
    pumpAWhile();
    EXPECT_EQ(slideNames(), (QStringList{"photo_magick_800x600.jpg", "photo_orientation_6.jpg", "photo_cjpeg.jpg"}));
    {
        ScriptedDialogs const dialogs({{media("slide_1.png"), media("photo_magick_1600x500.jpg")}});
        click("buttonAddFile");
    }
    // Three slides remained and two are added, which brings back the five slides and the 20
    // seconds.
    ASSERT_TRUE(waitForSlides(slideshow(), 5));
    EXPECT_EQ(text("slideshowDurationLabel"), "00:20");

    // The first showing of the styles chooses crossfades, which adds half a transition.
    click("buttonTransition");
    EXPECT_EQ(text("slideshowDurationLabel"), "00:21");
    for (char const* style : {"noTransitionButton", "crossfadesTransitionsButton", "randomTransitionsButton",
                              "simpleTransitionsButton", "artisticTransitionsButton", "geometricTransitionsButton"})
        click(style);
    // Each click replaces the choice before it, so the last style in the list stands.
    EXPECT_EQ(slideshow()->transitionPack, Transition::Geometric);
    find<QTimeEdit>("transitionDuration")->setTime(QTime(0, 0, 1, 500));
    // Half of 1.5 seconds is 0.75, and 20 + 0.75 gives 20.750.
    EXPECT_EQ(text("slideshowDurationLabel"), "00:20.750");

    click("buttonMusic");
    {
        // The own file goes in before the stock track and so takes row 0, the row that is trimmed
        // below.
        ScriptedDialogs const dialogs({{media("music_clicks.mp3")}});
        click("addAudioButton");
    }
    auto* const tracks = find<ZComboBox>("zanvelTracksCombobox");
    ASSERT_EQ(tracks->count(), 4);
    // Sends the signal of a user's choice without opening the list. Setting the current index from
    // code would not send activated.
    tracks->activated(tracks->findText("Travel"));
    ASSERT_TRUE(waitForMusic(slideshow(), 2));
    AudioListModel* const model = dialog->musicStep()->audioListModel();
    // The part from 2000 to 8000 leaves 6000 ms, the duration expected of the first music clip.
    model->changeItem(model->index(0, 0), AudioListModel::StartRole, 2000);
    model->changeItem(model->index(0, 0), AudioListModel::EndRole, 8000);
    model->changeItem(model->index(0, 0), AudioListModel::VolumeRole, 30);
    // Beats are on by default once there is music, and the label then names no time; switching
    // them off brings back the 20.750.
    EXPECT_EQ(text("slideshowDurationLabel"), "adjusted to audio beats");
    click("noBitDetectionButton");
    EXPECT_EQ(text("slideshowDurationLabel"), "00:20.750, music trimmed to slide length");

    click("buttonFinish");
    EXPECT_EQ(running->state, SlideshowBuilder::Built);
    EXPECT_EQ(text("captionLabel"), "Slideshow was successfully created");
    EXPECT_EQ(text("progressMessageLabel"), "Click OK to close slideshow master and go to the editor.");
    EXPECT_FALSE(find<QProgressBar>("progressBar")->isVisible());
    EXPECT_EQ(find<QPushButton>("buttonFinish")->text(), "OK");
    EXPECT_FALSE(find<QWidget>("stepFrame")->isEnabled());

    std::vector<PlacedClip> const photos = clipsOn(timeline, Timeline::VideoTrack);
    ASSERT_EQ(photos.size(), 5u);
    QStringList placedNames;
    for (PlacedClip const& photo : photos)
        placedNames.append(fileOf(photo.clip));
    EXPECT_EQ(placedNames, (QStringList{"photo_magick_800x600.jpg", "photo_orientation_6.jpg", "photo_cjpeg.jpg",
                                        "slide_1.png", "photo_magick_1600x500.jpg"}));
    EXPECT_FALSE(photos.at(0).clip->effects.empty()) << "the turned photo turns on the timeline";
    // The last clip is left out, as five photos meet at four places.
    for (std::size_t index = 0; index + 1 < photos.size(); ++index)
        EXPECT_NE(photos.at(index).clip->transition, nullptr) << index;
    std::vector<PlacedClip> const music = clipsOn(timeline, Timeline::MusicTrack);
    // More clips may follow the first two; what counts is that the last one ends exactly with the
    // slideshow.
    ASSERT_GE(music.size(), 2u);
    EXPECT_EQ(fileOf(music.at(0).clip), "music_clicks.mp3");
    EXPECT_EQ(music.at(0).duration, 6000) << "the trimmed part";
    // List and clip count volume on different scales: the 30 set in the list arrives here as 120.
    EXPECT_EQ(music.at(0).clip->volume, 120);
    EXPECT_EQ(fileOf(music.at(1).clip), "Travel.mp3");
    EXPECT_EQ(music.back().start + music.back().duration, running->totalDuration());

    // The button now reads OK, so this second press closes the window. The clip count below shows
    // that it did not build again.
    click("buttonFinish");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(clipsOn(timeline, Timeline::VideoTrack).size(), 5u) << "no second build";
}

// With the beats on, the slides are cut where the music clicks, at least the shortest slide
// apart; the duration reads as adjusted to the beats, also after the build.
TEST_F(Wizard, BeatsCutTheSlidesOnTheMusic)
{
    addPhotos();
    click("buttonMusic");
    {
        ScriptedDialogs const dialogs({{media("music_clicks.mp3")}});
        click("addAudioButton");
    }
    ASSERT_TRUE(waitForMusic(slideshow(), 1));
    // Nothing was clicked for this: adjusting to beats is already on when the first track arrives.
    ASSERT_TRUE(slideshow()->adjustSlidesToBeats);
    click("buttonFinish");
    ASSERT_EQ(builder->state, SlideshowBuilder::Built);
    EXPECT_EQ(text("slideshowDurationLabel"), "adjusted to audio beats");

    std::vector<PlacedClip> const photos = clipsOn(timeline, Timeline::VideoTrack);
    ASSERT_EQ(photos.size(), 5u);
    for (std::size_t index = 1; index < photos.size(); ++index)
    {
        long long const cut = photos[index].start;
        // Distance to the nearest multiple of 500 ms, early or late. A cut at 2980 gives 3230 %
        // 500 - 250 = -20, so 20; a cut at 3010 gives 3260 % 500 - 250 = 10. Without the shift by
        // 250, the early cut would count as 480.
        long long const fromClick = std::llabs((cut + 250) % 500 - 250);
        EXPECT_LE(fromClick, 40) << "cut at " << cut;
        // Clicks come faster than slides may change, so a cut has to pass over those less than
        // 2000 ms after the cut before.
        EXPECT_GE(cut - photos[index - 1].start, 2000) << "cut at " << cut;
    }
    for (PlacedClip const& music : clipsOn(timeline, Timeline::MusicTrack))
    {
        ASSERT_NE(music.clip->rhythm, nullptr);
        EXPECT_GE(music.clip->rhythm->beats.size(), 5u);
    }
    dialog->close();
    EXPECT_FALSE(dialog->isVisible()) << "after the build the window closes at once";
}

// Closing the window while the beats are detected asks first: Cancel goes on with the build,
// Close ends it, and the wizard closes with the timeline as it was.
// An assistive tool's toggle checks a button without clicking it: each step, style and beat
// choice follows a toggle as it follows a click.
TEST_F(Wizard, TogglesChooseStepsStylesAndBeatsAsClicksDo)
{
    addPhotos();
    // toggle() sends toggled but not clicked, so a choice that listens to clicked alone would not
    // move here.
    auto const toggle = [this](char const* name) { find<QToolButton>(name)->toggle(); };
    toggle("buttonTransition");
    // The pages follow the steps: 0 photos, 1 transitions, 2 music, and 3 while building.
    EXPECT_EQ(find<QStackedWidget>("workSpace")->currentIndex(), 1);
    toggle("simpleTransitionsButton");
    EXPECT_EQ(slideshow()->transitionPack, Transition::Simple);
    toggle("geometricTransitionsButton");
    EXPECT_EQ(slideshow()->transitionPack, Transition::Geometric);
    toggle("buttonMusic");
    EXPECT_EQ(find<QStackedWidget>("workSpace")->currentIndex(), 2);
    {
        ScriptedDialogs const dialogs({{media("music_clicks.mp3")}});
        click("addAudioButton");
    }
    ASSERT_TRUE(waitForMusic(slideshow(), 1));
    ASSERT_TRUE(slideshow()->adjustSlidesToBeats);
    toggle("noBitDetectionButton");
    EXPECT_FALSE(slideshow()->adjustSlidesToBeats);
    toggle("yesBitDetectionButton");
    EXPECT_TRUE(slideshow()->adjustSlidesToBeats);
    toggle("buttonPhoto");
    EXPECT_EQ(find<QStackedWidget>("workSpace")->currentIndex(), 0);
}

TEST_F(Wizard, ClosingDuringTheBuildAsksFirst)
{
    addPhotos();
    click("buttonMusic");
    {
        // Detecting the beats of this track has to last long enough for the timer to meet the
        // builder at work.
        ScriptedDialogs const dialogs({{media("music_clicks_180s.mp3")}});
        click("addAudioButton");
    }
    ASSERT_TRUE(waitForMusic(slideshow(), 1));
    QStringList questions;
    // No state has this value yet, so the check below also fails when the timer never met a
    // running build.
    int stateAfterCancel = -1;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The timer also fires before the build starts, and those calls wait for the next one.
        if (builder->state != SlideshowBuilder::Building)
            return;
        // Stopped before the first close, because the question runs an event loop of its own in
        // which the timer would fire again and ask once more.
        closer.stop();
        {
            // The block ends the answer for Cancel before the one for Close is set up, so each
            // question meets a single answerer.
            BoxAnswerer const cancel(BoxAnswerer::click(QMessageBox::Cancel));
            dialog->close();
            questions.append(cancel.text);
        }
        stateAfterCancel = builder->state;
        BoxAnswerer const close(BoxAnswerer::click(QMessageBox::Close));
        dialog->close();
        questions.append(close.text);
    });
    closer.start();
    SlideshowBuilder* const running = builder;
    // The timer's function runs inside this click, so the locals it holds by reference are still
    // alive, and both answers are in when the click returns.
    click("buttonFinish");
    EXPECT_EQ(questions, (QStringList{"Are you sure? Slideshow will be lost!", "Are you sure? Slideshow will be lost!"}));
    EXPECT_EQ(stateAfterCancel, SlideshowBuilder::Building);
    EXPECT_EQ(find<QStackedWidget>("workSpace")->currentIndex(), 3);
    EXPECT_EQ(running->state, SlideshowBuilder::Aborted);
    EXPECT_FALSE(dialog->isVisible());
    // The result is Accepted even after an aborted build, so it does not tell whether a timeline
    // was made; the builder's state does.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(timeline->clips.empty());
}

// The slideshow lives as long as the wizard.
TEST_F(Wizard, TheSlideshowGoesWithTheWizard)
{
    addPhotos();
    Slideshow::Object const* const made = slideshow();
    ASSERT_NE(made, nullptr);
    dialog.reset();
    pumpAWhile();
    // Reads the controller's records again instead of the old pointer, whose slideshow is gone by
    // now.
    EXPECT_EQ(slideshow(), nullptr);
}

} // namespace
