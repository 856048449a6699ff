/*
 * Tests three wizard pages, for photos, transitions and music, through their own widgets, which
 * are found by object name. A template fixture gives the page under test a fresh slideshow and
 * shows it; a test then clicks or sets values and reads the result from the slideshow, from the
 * widgets or from both. Helpers that answer file dialogs and close message boxes have to exist
 * before the click that opens them. Files are added in the background, so tests wait for the
 * expected number of slides or tracks before they compare names. The editors show durations as
 * times, while the slideshow keeps them in milliseconds.
 */
#include "WizardTestSupport.h"

#include "AudioListModel.h"
#include "SlideCollectionScene.h"
#include "SlideCollectionWidget.h"
#include "StepMusic.h"
#include "StepPhoto.h"
#include "StepTransition.h"

#include "ScriptedDialogs.h"
#include "TestWaits.h"

#include "Slideshow/Audio.h"
#include "Slideshow/Object.h"
#include "Slideshow/Slide.h"
#include "Types/String.h"
#include "Widgets/ZComboBox.h"
#include "Widgets/ZLabel.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

namespace {

// Reads each name without a check, so it may be used only when the slides have names, as those
// made from files here do.
QStringList slideNames(Slideshow::Object const* slideshow)
{
    QStringList names;
    for (Slideshow::Slide const* slide : slideshow->slides)
        names.append(QString(*slide->name));
    return names;
}

// Like slideNames, needs a name on each entry. A file added twice appears twice.
QStringList trackNames(Slideshow::Object const* slideshow)
{
    QStringList names;
    for (Slideshow::Audio const* audio : slideshow->audios)
        names.append(QString(*audio->name));
    return names;
}

// A page of the wizard on a slideshow of its own, shown.
template <class Page>
class WizardPage : public WizardWorld
{
protected:
    // The page takes the slideshow in its constructor, so the slideshow has to be declared before
    // the page: members are initialised in the order of their declaration.
    WizardPage()
        : page(slideshow)
    {
        page.resize(780, 416);
        page.show();
        // A constructor cannot hold a fatal assertion, so a window that does not appear is
        // reported and the test still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    ~WizardPage() override
    {
        // The page is destroyed after this body, so it is still there when its slideshow goes
        // away.
        client.removeSlideshow(slideshow);
    }

    template <class T>
    T* find(char const* name)
    {
        return child<T>(&page, name);
    }

    Slideshow::Object const* const slideshow = client.addSlideshow();
    Page page;
};

using PhotoPage = WizardPage<StepPhoto>;
using TransitionPage = WizardPage<StepTransition>;
using MusicPage = WizardPage<StepMusic>;

// The duration already shows its preset of four seconds, but neither it nor the buttons that act
// on slides can be used while there is no photo.
TEST_F(PhotoPage, ANewPageWaitsForItsFirstPhoto)
{
    EXPECT_EQ(find<QTimeEdit>("slideDuration")->time(), QTime(0, 0, 4));
    EXPECT_FALSE(find<QTimeEdit>("slideDuration")->isEnabled());
    EXPECT_FALSE(find<QLabel>("defaultSlideDurationLabel")->isEnabled());
    EXPECT_FALSE(find<QToolButton>("rotateSelected")->isEnabled());
    EXPECT_FALSE(find<QToolButton>("removeSelected")->isEnabled());
}

// Videos and music chosen as photos are told about, the video first, and left out.
TEST_F(PhotoPage, FilesOfTheWrongKindAreToldAboutAndLeftOut)
{
    // The extension is in capitals, so the video is recognised only if case is ignored.
    QString const upperCaseVideo = path("CLIP.MP4");
    ASSERT_TRUE(QFile::copy(media("phone_portrait.mp4"), upperCaseVideo));
    ScriptedDialogs const dialogs({{media("photo_cjpeg.jpg"), upperCaseVideo, media("music_clicks.mp3"),
                                    media("photo_magick_600x900.jpg")}});
    // Both helpers stand before the click, because the file dialog and the two message boxes open
    // and close while the click is being handled. That is also why the titles can be compared
    // right after it.
    MessageBoxCloser const boxes;
    QTest::mouseClick(find<QPushButton>("buttonAddFile"), Qt::LeftButton);
    EXPECT_EQ(boxes.titles, (QStringList{"Wrong file type", "Wrong file type"}));
    EXPECT_EQ(boxes.texts, (QStringList{"You can add video files in full-feature mode only.",
                                        "You can add music files on step 3 of this master."}));
    // Four files were chosen and two are photos. They keep the order of the choice although a
    // video and a music file stood between them.
    ASSERT_TRUE(waitForSlides(slideshow, 2));
    pumpAWhile();
    EXPECT_EQ(slideNames(slideshow), (QStringList{"photo_cjpeg.jpg", "photo_magick_600x900.jpg"}));
    EXPECT_TRUE(find<QTimeEdit>("slideDuration")->isEnabled());
}

TEST_F(PhotoPage, AFolderBringsItsPicturesAndTheDurationKeepsItsBound)
{
    QDir const folder(path(QString()));
    ASSERT_TRUE(folder.mkpath("trip"));
    for (char const* name : {"photo_cjpeg.jpg", "slide_3.png", "tone_ffmpeg.wav"})
        ASSERT_TRUE(QFile::copy(media(name), folder.filePath(QStringLiteral("trip/") + name)));
    ScriptedDialogs const dialogs({{folder.filePath("trip")}});
    QTest::mouseClick(find<QPushButton>("buttonAddFolder"), Qt::LeftButton);
    ASSERT_TRUE(waitForSlides(slideshow, 2));
    // Sorted before comparing, so the test does not depend on the order in which the folder's
    // files are added.
    QStringList names = slideNames(slideshow);
    names.sort();
    EXPECT_EQ(names, (QStringList{"photo_cjpeg.jpg", "slide_3.png"}));

    auto* const duration = find<QTimeEdit>("slideDuration");
    // Zero is below the bound and becomes 10 ms, both in the slideshow and in the editor, which
    // must not go on showing the refused value.
    duration->setTime(QTime(0, 0));
    EXPECT_EQ(slideshow->slideDefaultDuration, 10);
    EXPECT_EQ(duration->time(), QTime(0, 0, 0, 10));
    // A value above the bound passes unchanged: 6 s and 500 ms are 6500 ms.
    duration->setTime(QTime(0, 0, 6, 500));
    EXPECT_EQ(slideshow->slideDefaultDuration, 6500);
}

TEST_F(PhotoPage, TheButtonsUnderTheSorterActOnTheSelection)
{
    // Added through the client and not with the page's buttons, so the page has to pick up slides
    // it did not ask for.
    client.addSlides(slideshow, {media("slide_1.png"), media("slide_2.png")});
    ASSERT_TRUE(waitForSlides(slideshow, 2));
    pumpAWhile();
    SlideCollectionScene* const sorter = find<SlideCollectionWidget>("slideCollection")->scene();
    // Selecting in the scene is enough to enable the buttons below the sorter; no click on the
    // slide is needed.
    sorter->itemOf(slideshow->slides.at(1))->setSelected(true);
    ASSERT_TRUE(find<QToolButton>("rotateSelected")->isEnabled());
    QTest::mouseClick(find<QToolButton>("rotateSelected"), Qt::LeftButton);
    EXPECT_EQ(slideshow->slides.at(1)->angle, 90);
    // Nothing is selected anew after the rotation, so turning a slide must leave it selected for
    // the removal to find it.
    QTest::mouseClick(find<QToolButton>("removeSelected"), Qt::LeftButton);
    pumpAWhile();
    EXPECT_EQ(slideNames(slideshow), QStringList{"slide_1.png"});
    // The selection went with the removed slide, so the button is closed again although one slide
    // remains.
    EXPECT_FALSE(find<QToolButton>("removeSelected")->isEnabled());
}

TEST_F(PhotoPage, AModalWindowPutsTheSorterOutOfReach)
{
    auto* const sorter = find<SlideCollectionWidget>("slideCollection");
    QDialog modal(&page);
    // The timer fires inside the event loop that exec() runs, which is the only time the modal
    // state can be observed. The lambda must also close the dialog, or exec() would not return.
    QTimer::singleShot(50, &modal, [&] {
        EXPECT_FALSE(sorter->isEnabled());
        modal.reject();
    });
    modal.exec();
    pumpAWhile();
    EXPECT_TRUE(sorter->isEnabled());
}

// The six rows in pack order: the button, its caption and description.
char const* const styleRows[][3] = {
    {"noTransitionButton", "noTransitionLabel", nullptr},
    {"crossfadesTransitionsButton", "crossfadesTransitionsLabel", "crossfadesDescription"},
    {"randomTransitionsButton", "randomTransitionsLabel", "randomDescription"},
    {"simpleTransitionsButton", "simpleTransitionsLabel", "simpleDescription"},
    {"geometricTransitionsButton", "geometricTransitionsLabel", "geometricDescription"},
    {"artisticTransitionsButton", "artisticTransitionsLabel", "artisticDescription"},
};

TEST_F(TransitionPage, TheFirstShowingChoosesCrossfades)
{
    // The fixture has already shown the page once, so the choice is made before the test begins.
    EXPECT_EQ(slideshow->transitionPack, Transition::Crossfades);
    EXPECT_TRUE(find<QToolButton>("crossfadesTransitionsButton")->isChecked());
    EXPECT_TRUE(find<ZLabel>("crossfadesTransitionsLabel")->property("isSelected").toBool());
    EXPECT_FALSE(find<ZLabel>("noTransitionLabel")->property("isSelected").toBool());
    EXPECT_TRUE(find<QTimeEdit>("transitionDuration")->isEnabled());
    EXPECT_EQ(find<QTimeEdit>("transitionDuration")->time(), QTime(0, 0, 2));
    // Hidden and shown before and after another style is chosen: a page that chose again at each
    // showing would put Crossfades back over Artistic.
    page.hide();
    page.show();
    find<QToolButton>("artisticTransitionsButton")->click();
    page.hide();
    page.show();
    EXPECT_EQ(slideshow->transitionPack, Transition::Artistic) << "only the first showing chooses";
}

// A click on the button, the caption or the description of a row chooses its style.
TEST_F(TransitionPage, EveryPartOfARowChoosesItsStyle)
{
    for (int part = 0; part < 3; ++part)
    {
        // Running from the last pack down to the first makes each click a real change: a pass
        // begins with 5 and ends with 0 or 1, never with the pack that the next click chooses.
        for (int pack = 5; pack >= 0; --pack)
        {
            char const* const name = styleRows[pack][part];
            // The row without transitions has no description, so the third pass skips it.
            if (!name)
                continue;
            SCOPED_TRACE(name);
            QWidget* const clicked = find<QWidget>(name);
            // Clicks near the upper left corner instead of in the middle, so that part of the
            // widget has to react as well.
            QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
            EXPECT_EQ(slideshow->transitionPack, pack);
            // Goes through the six captions to make sure that the previous one is no longer marked
            // and exactly one is.
            for (int row = 0; row < 6; ++row)
                EXPECT_EQ(find<ZLabel>(styleRows[row][1])->property("isSelected").toBool(), row == pack) << row;
            // Without transitions there is nothing to time, so the duration and its label are
            // closed; the other five packs open them.
            bool const timed = pack != Transition::NoTransitions;
            EXPECT_EQ(find<QTimeEdit>("transitionDuration")->isEnabled(), timed);
            EXPECT_EQ(find<QLabel>("transitionDurationLabel")->isEnabled(), timed);
        }
    }
}

TEST_F(TransitionPage, TheLongestTransitionStaysInsideASlide)
{
    auto* const duration = find<QTimeEdit>("transitionDuration");
    // The lower bound is the same 10 ms as for a slide's duration.
    duration->setTime(QTime(0, 0));
    EXPECT_EQ(slideshow->transitionMaxDuration, 10);
    EXPECT_EQ(duration->time(), QTime(0, 0, 0, 10));
    // A new slideshow's slides last 4000 ms. Five seconds would not fit, so the value is cut to
    // 4000 - 10 = 3990 ms, and the editor shows the cut value.
    duration->setTime(QTime(0, 0, 5));
    EXPECT_EQ(slideshow->transitionMaxDuration, 3990);
    EXPECT_EQ(duration->time(), QTime(0, 0, 3, 990));
}

// Counts the mouse changes a widget receives.
class MouseChanges : public QObject
{
public:
    // Needs no clean-up: Qt drops an event filter when the filtering object is destroyed, so a
    // counter may go before its widget.
    explicit MouseChanges(QWidget* widget)
    {
        widget->installEventFilter(this);
    }

    // A type gets an entry only when it first arrives, so an empty map means that nothing was
    // heard.
    std::map<QEvent::Type, int> counts;

    bool eventFilter(QObject*, QEvent* event) override
    {
        QEvent::Type const type = event->type();
        if (type == QEvent::Enter || type == QEvent::Leave || type == QEvent::HoverEnter || type == QEvent::HoverLeave)
            ++counts[type];
        // False lets the event go on to the widget, so counting does not alter how the row
        // behaves.
        return false;
    }
};

TEST_F(TransitionPage, ARowMeetsTheMouseAsOnePiece)
{
    MouseChanges button(find<QWidget>("geometricTransitionsButton"));
    MouseChanges caption(find<QWidget>("geometricTransitionsLabel"));
    MouseChanges other(find<QWidget>("artisticTransitionsButton"));
    QWidget* const description = find<QWidget>("geometricDescription");
    // The events go only to the description. Whatever the button and the caption count has
    // therefore been passed on by the row.
    QEnterEvent enter(QPointF(2, 2), description->mapTo(&page, QPoint(2, 2)), description->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(description, &enter);
    QHoverEvent hoverEnter(QEvent::HoverEnter, QPointF(2, 2), QPointF(-1, -1));
    QCoreApplication::sendEvent(description, &hoverEnter);
    for (MouseChanges const* seen : {&button, &caption})
    {
        // at() throws for a type that never arrived, so a missing event fails the test just as a
        // repeated one does.
        EXPECT_EQ(seen->counts.at(QEvent::Enter), 1);
        EXPECT_EQ(seen->counts.at(QEvent::HoverEnter), 1);
    }
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(description, &leave);
    // The second Leave comes when the mouse is already gone. It must not be passed on, or the
    // counts below would be 2.
    QCoreApplication::sendEvent(description, &leave);
    QHoverEvent hoverLeave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(2, 2));
    QCoreApplication::sendEvent(description, &hoverLeave);
    for (MouseChanges const* seen : {&button, &caption})
    {
        EXPECT_EQ(seen->counts.at(QEvent::Leave), 1);
        EXPECT_EQ(seen->counts.at(QEvent::HoverLeave), 1);
    }
    EXPECT_TRUE(other.counts.empty()) << "other rows hear nothing";
}

// No answer is preset while there is no music: neither Yes nor No is checked, and the shortest
// slide shows its two seconds but cannot be edited.
TEST_F(MusicPage, WithoutMusicTheBeatQuestionWaits)
{
    for (char const* name : {"enableBeatDetectionLabel", "yesBitDetectionButton", "noBitDetectionButton",
                             "shortestSlideLabel", "minSlideDurationLabel", "minSlideDuration"})
        EXPECT_FALSE(find<QWidget>(name)->isEnabled()) << name;
    EXPECT_FALSE(find<QToolButton>("yesBitDetectionButton")->isChecked());
    EXPECT_FALSE(find<QToolButton>("noBitDetectionButton")->isChecked());
    EXPECT_EQ(find<QTimeEdit>("minSlideDuration")->time(), QTime(0, 0, 2));
}

// Files chosen with "+ Audio" become one track each in their order; with music the question is
// open, "Yes" stands, and "No" closes the shortest-slide question.
TEST_F(MusicPage, MusicOpensTheBeatQuestion)
{
    ScriptedDialogs const dialogs({{media("tone_ffmpeg.wav"), media("music_clicks.mp3")}});
    QTest::mouseClick(find<QPushButton>("addAudioButton"), Qt::LeftButton);
    // The tracks are read in the background, so the count is awaited before the order is compared
    // and the question is looked at.
    ASSERT_TRUE(waitForMusic(slideshow, 2));
    EXPECT_EQ(trackNames(slideshow), (QStringList{"tone_ffmpeg.wav", "music_clicks.mp3"}));
    EXPECT_TRUE(find<QToolButton>("yesBitDetectionButton")->isChecked());
    EXPECT_TRUE(find<QTimeEdit>("minSlideDuration")->isEnabled());
    QTest::mouseClick(find<QToolButton>("noBitDetectionButton"), Qt::LeftButton);
    EXPECT_FALSE(slideshow->adjustSlidesToBeats);
    EXPECT_TRUE(find<QToolButton>("noBitDetectionButton")->isChecked());
    EXPECT_FALSE(find<QTimeEdit>("minSlideDuration")->isEnabled());
    // Going back to Yes reopens the editor, and the 5 ms entered next are raised to the lower
    // bound of 10 ms.
    QTest::mouseClick(find<QToolButton>("yesBitDetectionButton"), Qt::LeftButton);
    EXPECT_TRUE(slideshow->adjustSlidesToBeats);
    find<QTimeEdit>("minSlideDuration")->setTime(QTime(0, 0, 0, 5));
    EXPECT_EQ(slideshow->slideMinDuration, 10);
}

// Only the finished stock files count, each item keeps its own file, and the folder is looked
// at again until all four are there.
TEST_F(MusicPage, TheStockTracksAreTheFinishedFilesOfTheirFolder)
{
    installStockTracks({"Romantic", "Travel"});
    QDir const folder(stockMusicFolder());
    // The copies hold real music, so only their names can rule them out: one has an ending added
    // and the other begins with a small letter. The folder made next has a similar name too.
    ASSERT_TRUE(QFile::copy(folder.filePath("Romantic.mp3"), folder.filePath("Mystic.mp3.part")));
    ASSERT_TRUE(QFile::copy(folder.filePath("Romantic.mp3"), folder.filePath("adventure.mp3")));
    ASSERT_TRUE(folder.mkpath("Adventure.mp3.d"));
    // Called directly so that the test need not wait for the timer, which would look only every
    // ten seconds.
    page.updateAudioSamples();
    auto* const tracks = find<ZComboBox>("zanvelTracksCombobox");
    ASSERT_EQ(tracks->count(), 2);
    EXPECT_EQ(tracks->itemText(0), "Romantic");
    EXPECT_EQ(tracks->itemText(1), "Travel");
    EXPECT_TRUE(tracks->itemData(1, Qt::ToolTipRole).toString().contains("Travel"));
    // The box goes on showing its prompt although it has items, because choosing one adds a track
    // and is not a lasting setting.
    EXPECT_EQ(tracks->displayText(), "Select one of our tracks");
    auto* const poll = find<QTimer>("samplePoll");
    EXPECT_TRUE(poll->isActive());
    EXPECT_EQ(poll->interval(), 10000);

    // Sends the signal of a user's choice without opening the list. The same track chosen twice
    // must give two tracks.
    tracks->activated(1);
    tracks->activated(1);
    ASSERT_TRUE(waitForMusic(slideshow, 2));
    EXPECT_EQ(trackNames(slideshow), (QStringList{"Travel.mp3", "Travel.mp3"}));

    // Removed first, because on a file system that ignores case it would be the same file as the
    // Adventure.mp3 installed next.
    ASSERT_TRUE(QFile::remove(folder.filePath("adventure.mp3")));
    installStockTracks({"Adventure", "Mystic"});
    // Stopped by hand, so the check below shows that an update which finds all four tracks does
    // not start the timer again.
    poll->stop();
    page.updateAudioSamples();
    EXPECT_EQ(tracks->count(), 4);
    EXPECT_FALSE(poll->isActive());
    // Index 0 meant Romantic before the update and means Adventure now, so the choice has to
    // follow the rebuilt list.
    tracks->activated(0);
    ASSERT_TRUE(waitForMusic(slideshow, 3));
    EXPECT_EQ(trackNames(slideshow).back(), "Adventure.mp3");
}

TEST_F(MusicPage, HidingThePageStopsThePreview)
{
    client.addAudio(slideshow, media("music_clicks.mp3"));
    ASSERT_TRUE(waitForMusic(slideshow, 1));
    AudioListModel* const model = page.audioListModel();
    model->changeItem(model->index(0, 0), AudioListModel::PlayingRole, true);
    // Position 0 is the only track and -1 means that nothing plays. Waiting for the start first
    // matters: without it the final check would also pass if the preview had never begun.
    ASSERT_TRUE(waitUntil([model] { return model->playingItemPosition() == 0; }));
    page.hide();
    ASSERT_TRUE(waitUntil([model] { return model->playingItemPosition() == -1; }));
}

} // namespace
