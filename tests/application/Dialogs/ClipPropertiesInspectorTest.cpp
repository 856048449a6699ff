/*
 * Drives the properties dialog of a timeline clip as a user would and checks what reaches the
 * timeline, the widgets and the undo stack. The fixture builds a four-clip document and keeps the
 * clips, the document and the starting undo count, against which the tests compare. Most tests
 * hand a list of steps to a runner that plays them from a timer, because the call that opens the
 * dialog blocks until it closes. Typed durations land in the document some time after the keys, so
 * a step that depends on one waits for the durations to match before it acts.
 */
#include "DialogTestSupport.h"
#include "MainDialogsSupport.h"
#include "StateTestSupport.h"

#include "ClipPropertiesInspector.h"

#include "Timeline/TrackType.h"
#include "Transition/Crossfade.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace StateTest;
using Timeline::Clip;

// Notes each new transition duration of one clip as the timeline announces it.
class TransitionLengths : public Timeline::Details::ObjectViewBase
{
public:
    TransitionLengths(Timeline::Object const* timeline, Timeline::Clip const* clip)
        : Message::Details::Agent("TransitionLengths")
        , clip(clip)
    {
        timelineObserve(timeline);
        // The starting duration is the first entry, which also gives timelineChanged a last value
        // to compare with.
        seen.push_back(timeline->clips.at(clip).transitionDuration);
    }

    std::vector<long long> seen;

protected:
    // Compares with the last entry, so changes elsewhere in the timeline add nothing, while a
    // return to an earlier value is noted again: 1500, 2500, 1500 would give three entries.
    void timelineChanged(Timeline::Object const* timeline, Timeline::Object const*) override
    {
        // The timing can be null, for a clip the timeline does not hold; such a change is passed
        // over.
        Timeline::ClipTiming const* const timing = timeline->timingOf(clip);
        if (timing != nullptr && timing->transitionDuration != seen.back())
            seen.push_back(timing->transitionDuration);
    }

private:
    Timeline::Clip const* const clip;
};

// Three video clips with transitions of 1.5 s, 1.2 s and 1.8 s, and a photo without one; the
// dialog is opened for the first clip.
class ClipPropertiesInspectorTest : public DocumentState
{
protected:
    ClipPropertiesInspectorTest()
    {
        // The dialog is a member and so already constructed when this body runs; the theme is
        // installed around an existing dialog.
        MainDialogs::installDefaultTheme();
        Document* const content = draft();
        long long start = 0;
        // Each clip lasts 6000 ms and the next starts early by the length of the transition, so
        // that the two overlap. The starts are 0, 4500 and 9300, and the photo follows at 13500.
        for (long long const transition : {1500, 1200, 1800})
        {
            Clip* const clip = video(20000);
            auto* const crossfade = new Transition::Crossfade;
            crossfade->tag = "Crossfade";
            clip->transition = crossfade;
            clips.push_back(place(*content, clip, Timeline::VideoTrack, start, 6000, transition));
            start += 6000 - transition;
        }
        clips.push_back(place(*content, photo(), Timeline::VideoTrack, start, 4000));
        document = offer(content);
        dialog.setTimeline(document);
        // Whatever the setup left on the undo stack is counted here, so that newSteps reports the
        // dialog's work alone.
        steps = state->undoStack(document)->count();
    }

    // What the user does in the open dialog: once `ready` holds, `act`.
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    // The condition holds at once, but the action still runs from a later tick of the player,
    // inside the open dialog. Two such steps in a row run on two ticks, with the event loop
    // turning in between.
    static Step now(std::function<void()> act)
    {
        return {[] { return true; }, std::move(act)};
    }

    // Opens the dialog for the first clip and plays the steps from its own event loop, each
    // once the one before has run and its condition holds; the result of the run. A dialog
    // that the steps leave open, or a condition that never holds, fails the test and cancels.
    int runDialog(std::vector<Step> const& steps)
    {
        // The parameter hides the member of the same name; in this method `steps` is the list to
        // play, not the undo count.
        std::size_t next = 0;
        QDeadlineTimer deadline(10000);
        QTimer player;
        QObject::connect(&player, &QTimer::timeout, [&] {
            // Ticks before the dialog shows or after it has closed do nothing, so no step acts on
            // a closed dialog.
            if (!dialog.isVisible())
                return;
            if (next < steps.size() && steps[next].ready())
            {
                // The index moves on before the action runs, so a tick from an event loop nested
                // in the action would not repeat the same step. The deadline then starts afresh:
                // ten seconds are allowed per step, not for the whole run.
                steps[next++].act();
                deadline.setRemainingTime(10000);
            }
            else if (deadline.hasExpired())
            {
                // An index still inside the list means a condition was never met, counted from
                // zero: "step 1" is the second step. Past the end, all steps ran but none closed
                // the dialog.
                ADD_FAILURE() << (next < steps.size() ? "step " + std::to_string(next) + " never became ready"
                                                      : std::string("the dialog is still open"));
                // Without this the blocking call below would not return and the test run would
                // hang instead of failing.
                dialog.reject();
            }
        });
        player.start(5);
        // Neither Accepted (1) nor Rejected (0), so a run in which the dialog never reported its
        // end matches no expected result.
        int result = -1;
        QMetaObject::Connection const finished =
            QObject::connect(&dialog, &QDialog::finished, [&result](int code) { result = code; });
        dialog.showTransitionInspector(clips[0]);
        // The slot writes to a local variable, while the dialog lives on and may be run again by
        // the same test; the connection must not outlast this call.
        QObject::disconnect(finished);
        nextTurn();
        return result;
    }

    template <class T>
    T* part(char const* name)
    {
        return MainDialogs::partOf<T>(dialog, name);
    }

    QTimeEdit* durationEdit()
    {
        return part<QTimeEdit>("transitionDurationEdit");
    }

    // One step up in the current section of the duration, as the arrow key does.
    void stepSeconds(int steps)
    {
        // The section is set explicitly because Up changes the current one: in the seconds, two
        // presses take 1.5 s to 3.5 s. Zero steps send no key but still move the focus.
        QTimeEdit* const edit = durationEdit();
        edit->setFocus(Qt::MouseFocusReason);
        edit->setCurrentSection(QDateTimeEdit::SecondSection);
        for (int step = 0; step < steps; ++step)
            QTest::keyClick(edit, Qt::Key_Up);
    }

    void press(QDialogButtonBox::StandardButton button)
    {
        QTest::mouseClick(part<QDialogButtonBox>("buttonBox")->button(button), Qt::LeftButton);
    }

    // Reads the document, not the widgets, in the order of `clips`; an edit that still waits in
    // the dialog does not show here.
    std::vector<long long> transitionDurations() const
    {
        std::vector<long long> durations;
        for (Clip const* clip : clips)
            durations.push_back(document->clips.at(clip).transitionDuration);
        return durations;
    }

    // A condition: the transitions have these durations.
    std::function<bool()> durationsAre(std::vector<long long> durations)
    {
        // The durations are captured by value because the step outlives this call. The whole list
        // must match, so a change that wrongly reached another clip keeps the step waiting until
        // the deadline fails it.
        return [this, durations] { return transitionDurations() == durations; };
    }

    void undo()
    {
        requests.undoRedo(document, UndoRedo::Undo);
        nextTurn();
    }

    int newSteps() const
    {
        return state->undoStack(document)->count() - steps;
    }

    Document const* document = nullptr;
    // In track order: the videos at 0 to 2, the photo at 3.
    std::vector<Clip const*> clips;
    StateWatcher requests{"Requests"};
    ClipPropertiesInspector dialog{nullptr};
    int steps = 0;
};

// What the fixture sets up, and so what a cancel or an undo has to bring back. The last entry is
// the photo, which has no transition.
std::vector<long long> const original{1500, 1200, 1800, 0};

TEST_F(ClipPropertiesInspectorTest, ShowsTheTransitionOfTheClip)
{
    // The checks run as a step because visibility can be tested only while the dialog is shown.
    int const result = runDialog({now([this] {
        EXPECT_EQ(dialog.windowTitle(), "Transition Properties");
        EXPECT_TRUE(part<QLabel>("changesToAllLabels")->isHidden());
        EXPECT_TRUE(part<QWidget>("transitionFrame")->isVisible());
        EXPECT_EQ(part<QLabel>("transitionNameLabel")->text(), "Crossfade");
        EXPECT_EQ(durationEdit()->time(), QTime(0, 0, 1, 500));
        EXPECT_EQ(durationEdit()->currentSection(), QDateTimeEdit::SecondSection);
        EXPECT_EQ(durationEdit()->property("styleHint").toString(), "normal");
        EXPECT_FALSE(part<QCheckBox>("applyToAllTransitions")->isChecked());
        EXPECT_FALSE(part<QToolButton>("removeTransitionButton")->icon().isNull()) << "the theme's picture";
        // A zero time lies under the editor's minimum, so the editor clamps it to 10 ms. Cancel
        // follows in the same step, and the check after the run proves that this value did not
        // stay in the timeline.
        durationEdit()->setTime(QTime(0, 0));
        EXPECT_EQ(durationEdit()->time(), QTime(0, 0, 0, 10)) << "no transition shorter than 10 ms";
        press(QDialogButtonBox::Cancel);
    })});
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(transitionDurations(), original);
}

// A desktop whose dialog buttons carry pictures.
class PicturedButtons : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    // Answers yes to the one hint that asks for icons in dialog buttons, whichever widget asks;
    // the other hints go to the wrapped style.
    int styleHint(StyleHint hint, QStyleOption const* option, QWidget const* widget,
                  QStyleHintReturn* data) const override
    {
        return hint == SH_DialogButtonBox_ButtonsHaveIcons ? 1 : QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// The main window makes the dialog before the theme applies, on such a desktop; its buttons
// still show the theme's texts alone.
TEST_F(ClipPropertiesInspectorTest, TheButtonsAreTheThemesTextsOnly)
{
    QString const sheet = qApp->styleSheet();
    // The sheet goes first, so that the name read next is that of the desktop's style itself and
    // the dialog is built without the theme.
    qApp->setStyleSheet(QString());
    QString const desktop = qApp->style()->objectName();
    // The application owns the style it is given and deletes the one before, which is why the name
    // is kept: the old style can be created anew at the end but not put back.
    qApp->setStyle(new PicturedButtons(QStyleFactory::create(desktop)));
    auto early = std::make_unique<ClipPropertiesInspector>(nullptr);
    // Applied after the dialog exists, which is the order under test.
    qApp->setStyleSheet(sheet);
    early->setTimeline(document);
    std::unique_ptr<QTimer> const look = whenModal<ClipPropertiesInspector>([](ClipPropertiesInspector& shown) {
        auto* const box = MainDialogs::partOf<QDialogButtonBox>(shown, "buttonBox");
        // The count keeps the loop below from passing on an empty box.
        EXPECT_EQ(box->buttons().size(), 3);
        for (QAbstractButton const* button : box->buttons())
            EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
        box->button(QDialogButtonBox::Cancel)->click();
    });
    early->showTransitionInspector(clips[0]);
    early.reset();
    // Puts the application back as it was for the tests that follow, in the same order as above:
    // sheet off, style changed, sheet on. The dialog is gone by then and does not live through the
    // switch.
    qApp->setStyleSheet(QString());
    qApp->setStyle(QStyleFactory::create(desktop));
    qApp->setStyleSheet(sheet);
    EXPECT_EQ(transitionDurations(), original);
}

// A burst of edits is one change of the timeline, later; OK keeps it as one undo step.
TEST_F(ClipPropertiesInspectorTest, EditsApplyCoalescedAndOkKeepsThem)
{
    TransitionLengths lengths(document, clips[0]);
    int const result = runDialog({
        now([this] {
            // Both presses and the check share one step, with no return to the event loop in
            // between, so a delayed apply cannot have run yet.
            stepSeconds(2);
            EXPECT_EQ(transitionDurations(), original) << "nothing is applied at once";
        }),
        {durationsAre({3500, 1200, 1800, 0}), [this] { stepSeconds(1); }},
        {durationsAre({4500, 1200, 1800, 0}), [this] { press(QDialogButtonBox::Ok); }},
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // 2500, the value between the two presses of the first burst, must not appear.
    EXPECT_EQ(lengths.seen, (std::vector<long long>{1500, 3500, 4500})) << "each burst lands once";
    // The two applied bursts, 3500 and 4500, are merged into one step, so a single undo returns to
    // 1500.
    EXPECT_EQ(newSteps(), 1);
    undo();
    EXPECT_EQ(transitionDurations(), original);
}

TEST_F(ClipPropertiesInspectorTest, OkRightAfterAnEditKeepsTheEdit)
{
    int const result = runDialog({now([this] {
        // OK comes before the delayed apply could run, so accepting has to bring the waiting
        // second in itself: 1500 becomes 2500.
        stepSeconds(1);
        press(QDialogButtonBox::Ok);
    })});
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(transitionDurations(), (std::vector<long long>{2500, 1200, 1800, 0}));
    EXPECT_EQ(newSteps(), 1);
    undo();
    EXPECT_EQ(transitionDurations(), original);
}

// Another part of the program changing the timeline while a typed duration waits for its
// apply: the refresh keeps what was typed, and the apply lands it.
TEST_F(ClipPropertiesInspectorTest, ARefreshKeepsADurationThatWaitsForItsApply)
{
    int const result = runDialog({
        now([this] {
            stepSeconds(1);
            // The temporary edit ends with this statement. It touches the photo, not the clip
            // shown, while the typed second is still unapplied.
            EditTest::TimelineEdit(editor, document)->clips.at(clips[3]).fadeInDuraion = 500;
        }),
        {durationsAre({2500, 1200, 1800, 0}), [this] { press(QDialogButtonBox::Ok); }},
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(durationEdit()->time(), QTime(0, 0, 2, 500));
    EXPECT_EQ(document->clips.at(clips[3]).fadeInDuraion, 500);
}

TEST_F(ClipPropertiesInspectorTest, CancelUndoesEverythingTheDialogDid)
{
    // The click on the label spreads 2500 to the other two transitions. One more second is then
    // typed and Cancel comes a tick later, so it meets applied changes as well as a fresh edit.
    int const result = runDialog({
        now([this] { stepSeconds(1); }),
        {durationsAre({2500, 1200, 1800, 0}), [this] { QTest::mouseClick(part<QWidget>("mlabel"), Qt::LeftButton); }},
        {durationsAre({2500, 2500, 2500, 0}), [this] { stepSeconds(1); }},
        now([this] { press(QDialogButtonBox::Cancel); }),
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(transitionDurations(), original);
    EXPECT_EQ(newSteps(), 0);
}

// Every transition of the project takes the duration while the box is checked; unchecked
// again, only the clip shown does.
TEST_F(ClipPropertiesInspectorTest, TheDurationGoesToAllTransitionsWhileTheBoxIsChecked)
{
    runDialog({
        now([this] { part<QCheckBox>("applyToAllTransitions")->click(); }),
        {durationsAre({1500, 1500, 1500, 0}),
         [this] {
             // Unchecked before the typing, so the new second reaches the first clip alone: 2500,
             // while the others keep the 1500 they took from it.
             part<QCheckBox>("applyToAllTransitions")->click();
             stepSeconds(1);
         }},
        {durationsAre({2500, 1500, 1500, 0}), [this] { press(QDialogButtonBox::Ok); }},
    });
    EXPECT_EQ(transitionDurations(), (std::vector<long long>{2500, 1500, 1500, 0}));
}

TEST_F(ClipPropertiesInspectorTest, RestoreDefaultsSetsTheDefaultAtOnce)
{
    struct Case
    {
        char const* name;
        bool toAll;
        // Seconds typed just before the button, still waiting for their apply.
        int typed;
        std::vector<long long> restored;
    } const cases[] = {
        {"the clip shown", false, 0, {2000, 1200, 1800, 0}},
        {"every transition", true, 0, {2000, 2000, 2000, 0}},
        {"over a typed duration", false, 3, {2000, 1200, 1800, 0}},
    };
    // The cases share one dialog and one document; each ends in Cancel, and the last check of the
    // loop confirms the original durations before the next begins.
    for (Case const& sample : cases)
    {
        SCOPED_TRACE(sample.name);
        // With the box checked, the 1500 of the clip shown first has to reach the others;
        // otherwise that change could still be waiting when the defaults are restored.
        auto const checked = [this, &sample] {
            return !sample.toAll || transitionDurations() == std::vector<long long>{1500, 1500, 1500, 0};
        };
        QElapsedTimer sinceRestore;
        runDialog({
            now([this, &sample] {
                if (sample.toAll)
                    part<QCheckBox>("applyToAllTransitions")->click();
            }),
            {checked,
             [&, this] {
                 // In the last case three seconds are typed, so 4500 waits when the button is
                 // pressed. The 2000 must be in the timeline before this step returns, and a late
                 // 4500 would break the second check.
                 stepSeconds(sample.typed);
                 press(QDialogButtonBox::RestoreDefaults);
                 sinceRestore.start();
                 EXPECT_EQ(transitionDurations(), sample.restored);
             }},
            // Past the apply interval, so that a typed duration would have landed by now.
            {[&, this] { return durationEdit()->time() == QTime(0, 0, 2) && sinceRestore.elapsed() > 400; },
             [&, this] {
                 EXPECT_EQ(transitionDurations(), sample.restored);
                 press(QDialogButtonBox::Cancel);
             }},
        });
        EXPECT_EQ(transitionDurations(), original);
    }
}

// The removal closes the dialog, accepted, and is one undo step.
TEST_F(ClipPropertiesInspectorTest, RemovingTheTransitionClosesTheDialog)
{
    // No step closes the dialog here; if the removal failed to, the runner would report it as
    // still open.
    int const result = runDialog({now([this] {
        QTest::mouseClick(part<QToolButton>("removeTransitionButton"), Qt::LeftButton);
    })});
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(clips[0]->transition, nullptr);
    EXPECT_EQ(transitionDurations(), (std::vector<long long>{0, 1200, 1800, 0}));
    EXPECT_EQ(newSteps(), 1);
    undo();
    // Stops the test before the next line would follow a null pointer.
    ASSERT_NE(clips[0]->transition, nullptr);
    EXPECT_EQ(clips[0]->transition->tag, "Crossfade");
    EXPECT_EQ(transitionDurations(), original);
}

TEST_F(ClipPropertiesInspectorTest, AClipWithoutTransitionShowsNoTransitionBlock)
{
    // The runner opens the first clip, so the photo needs its own call. The look is started
    // beforehand because that call blocks until Cancel is pressed.
    std::unique_ptr<QTimer> const look = whenModal<ClipPropertiesInspector>([this](ClipPropertiesInspector&) {
        EXPECT_TRUE(part<QWidget>("transitionFrame")->isHidden());
        press(QDialogButtonBox::Cancel);
    });
    dialog.showTransitionInspector(clips[3]);
    EXPECT_EQ(transitionDurations(), original);
}

} // namespace
