/*
 * Takes clips through the beat detection handler and checks the four ways a request can end: a
 * rhythm, a cancel, a failure or a refusal. The fixture ties the handler to a window, a detection
 * controller and a small player record, and addClip puts a generated file on the project's
 * timeline for it. A request takes effect inside detectBeats, while a result needs turns of the
 * event loop, so the tests check the start at once and wait for the outcome. Further turns
 * afterwards show that nothing arrives twice.
 */
#include "BeatDetectionHandler.h"

#include "BoxAnswerer.h"
#include "FilesTestSupport.h"

#include "BeatDetection/Controller.h"
#include "BeatDetection/Object.h"
#include "Composition/Object.h"
#include "Playback/Object.h"
#include "Playback/View.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace TimelineFilesTest;
using Timeline::Clip;

// The project's player: it owns its playback record and notes the changes asked of it.
class Player : public Playback::Details::ObjectViewBase
{
public:
    // Agent is a virtual base, so the most derived class has to initialise it, not ObjectViewBase.
    Player()
        : Message::Details::Agent("Player")
    {
        // Playing from the start, so a test can tell whether the handler stopped playback or left
        // it alone.
        record.state = Playback::Object::Play;
        doAdd(&record, true);
    }

    ~Player() override
    {
        // The record is a member and dies after this body, so it has to be withdrawn here while it
        // still exists.
        doRemove(&record);
    }

    Playback::Object record;
};

// The program's controllers with the beat detection, the window and its handler over the
// project's timeline and player.
class BeatDetectionHandlerTest : public TimelineFilesFixture
{
protected:
    BeatDetectionHandlerTest()
    {
        window.show();
        handler.setTimeline(timeline);
        handler.setPlayback(&player.record);
    }

    // The clip that plays a file added now.
    Clip const* addClip(QString const& path)
    {
        // Taken before the add, so the wait is for one clip more than there were, whatever the
        // test added earlier.
        std::size_t const before = timeline->clips.size();
        user.addFile(path, -1);
        EXPECT_TRUE(waitForClips(before + 1));
        EXPECT_TRUE(filesSettled());
        for (auto const& [clip, timing] : timeline->clips)
        {
            // Detection needs the file's composition, so a clip without one is passed over. The
            // caller then gets null and stops at its assertion.
            if (text(clip->pathOriginal) == path && clip->file->composition != nullptr)
                return clip;
        }
        return nullptr;
    }

    // Members die in reverse order: the spies, the handler, the player, the controller, then the
    // window. The handler so goes before everything declared here that it uses.
    QWidget window;
    std::unique_ptr<BeatDetection::Controller> detection = std::make_unique<BeatDetection::Controller>();
    Player player;
    BeatDetectionHandler handler{&window};
    QSignalSpy started{&handler, &BeatDetectionHandler::started};
    QSignalSpy done{&handler, &BeatDetectionHandler::done};
};

// Clicks every half second: 120 beats a minute.
TEST_F(BeatDetectionHandlerTest, TheBeatsOfAClipsSoundBecomeItsRhythm)
{
    Clip const* const clip = addClip(GeneratedMedia::path("audio.wav"));
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->rhythm, nullptr);
    handler.detectBeats(clip);
    // The event loop has not turned since the request, so the signal, the stop and the dialog all
    // have to come from within the call.
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(player.record.state, Playback::Object::Stop) << "playback stops first";
    ASSERT_NE(handler.progressDialog(), nullptr);
    EXPECT_EQ(handler.progressDialog()->windowTitle(), "Beat Detection");
    EXPECT_EQ(handler.progressDialog()->labelText(), "Detecting audio beats...");

    ASSERT_TRUE(waitUntil([this] { return done.count() == 1; }));
    // The signal alone does not prove that the rhythm has reached the clip, so that gets a wait of
    // its own.
    ASSERT_TRUE(waitUntil([clip] { return clip->rhythm != nullptr; }));
    EXPECT_FALSE(handler.isDetecting());
    EXPECT_FALSE(handler.progressDialog()->isVisible());
    ASSERT_FALSE(clip->rhythm->beats.empty());
    // Gives the signed distance to the nearest half second, on either side. A beat at 980000 us
    // becomes 1230000 % 500000 - 250000 = -20000, one at 1020000 becomes 20000; both are within
    // the 30000 allowed.
    for (auto const& [time, strength] : clip->rhythm->beats)
        EXPECT_LE(std::llabs((time + 250000) % 500000 - 250000), 30000) << "a beat at " << time << " us";
    pumpAWhile();
    EXPECT_EQ(done.count(), 1);
}

// A second request while one runs would have the first one's beats land on its clip.
TEST_F(BeatDetectionHandlerTest, OneDetectionRunsAtATime)
{
    Clip const* const first = addClip(GeneratedMedia::path("audio.wav"));
    Clip const* const second = addClip(media.music);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    handler.detectBeats(first);
    handler.detectBeats(second);
    EXPECT_EQ(started.count(), 1);
    ASSERT_TRUE(waitUntil([this] { return done.count() == 1; }));
    ASSERT_TRUE(waitUntil([first] { return first->rhythm != nullptr; }));
    pumpAWhile();
    EXPECT_EQ(second->rhythm, nullptr);
    EXPECT_EQ(done.count(), 1);
}

// Cancel is disabled at once and ends the detection; a late notification changes nothing.
TEST_F(BeatDetectionHandlerTest, CancelEndsTheDetectionOnce)
{
    Clip const* const clip = addClip(GeneratedMedia::path("audio.wav"));
    ASSERT_NE(clip, nullptr);
    handler.detectBeats(clip);
    QPushButton* const cancel = handler.progressDialog()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
    // The click itself has to report the end; only isDetecting may take some turns of the event
    // loop to follow.
    EXPECT_EQ(done.count(), 1);
    ASSERT_TRUE(waitUntil([this] { return !handler.isDetecting(); }));
    pumpAWhile();
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(handler.progressDialog()->isVisible());
    EXPECT_EQ(clip->rhythm, nullptr);
}

// The sound of a file whose stream never comes: the controller ends the detection without a
// result. The user hears of it, and the window gets its timeline back.
TEST_F(BeatDetectionHandlerTest, AFailedDetectionIsToldAndEndsTheDetection)
{
    Media::Audio silence;
    Composition::Object composition;
    composition.audio = &silence;
    Media::File file;
    file.composition = &composition;
    Clip clip;
    clip.type = Clip::AudioClip;
    clip.file = &file;
    // With a timeline set, the handler ignores clips that are not on it. This clip is on none, so
    // the timeline is taken away first.
    handler.setTimeline(nullptr);
    // The new controller is built before the assignment destroys the old one, so both exist for a
    // moment.
    detection = std::make_unique<BeatDetection::Controller>(200);

    BoxAnswerer const answer(BoxAnswerer::click(QMessageBox::Ok));
    handler.detectBeats(&clip);
    ASSERT_TRUE(waitUntil([this] { return done.count() == 1; }));
    EXPECT_FALSE(handler.isDetecting());
    ASSERT_TRUE(waitUntil([&answer] { return answer.answered; }));
    EXPECT_EQ(answer.title, "Beat Detection");
    EXPECT_EQ(answer.text, "The beats of the clip's sound could not be detected.");
    EXPECT_FALSE(handler.progressDialog()->isVisible());
    EXPECT_EQ(clip.rhythm, nullptr);
}

// Each clip fails at a different point: no clip, no file, a file without a composition, and a
// complete one that the timeline does not hold.
TEST_F(BeatDetectionHandlerTest, ClipsWithoutSoundToAnalyseAreLeftAlone)
{
    Media::File unopened;
    Clip withoutComposition;
    withoutComposition.file = &unopened;
    Clip withoutFile;
    Clip foreign;
    Media::Audio sound;
    Composition::Object composition;
    composition.audio = &sound;
    Media::File opened;
    opened.composition = &composition;
    foreign.file = &opened;
    for (Clip const* clip : std::vector<Clip const*>{nullptr, &withoutFile, &withoutComposition, &foreign})
        handler.detectBeats(clip);
    EXPECT_EQ(started.count(), 0) << "the last one is no clip of the timeline";
    // A refused request must not stop playback either.
    EXPECT_EQ(player.record.state, Playback::Object::Play);
}

} // namespace
