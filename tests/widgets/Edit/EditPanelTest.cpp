/*
 * Checks the edit panel's buttons from the outside: a test clicks a button, then looks at the
 * signal, the split request or the changed document that follows. The fixture lays out a small
 * timeline, puts a play head on its composition and listens to split requests next to the timeline
 * controller. Selections decide which clips a click reaches and whether the edit button is marked.
 * The play head has to be attached to the composition before a test moves it.
 */
#include "EditFixture.h"

#include "Edit/EditPanel.h"

#include "Composition/MarkerView.h"
#include "Composition/Object.h"
#include "Composition/View.h"
#include "Message/Subscriber.h"
#include "Timeline/SplitRequest.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace EditToolTest;
using Splits = std::map<Clip const*, long long>;

// Hears the split requests about every document, before the timeline controller answers.
class SplitRequests : public Message::Subscriber<Timeline::SplitRequest>
{
public:
    SplitRequests()
        : Message::Details::Agent("SplitRequests")
    {
        // A null document stands for every document here; the cast gives the null its type.
        subscribe(static_cast<Document const*>(nullptr));
    }

    void notify(Timeline::SplitRequest const& request) override
    {
        // Empty requests are kept too, so a test can tell a request without splits from no request
        // at all.
        received.push_back(request.splits);
    }

    std::vector<Splits> received;
};

// Puts a play head on the document's composition, as the player does.
class PlayHead : public Message::View<Composition::Object>
{
public:
    PlayHead()
        : Message::Details::Agent("PlayHead")
    {
    }

    void attach(Composition::Object const* composition)
    {
        // The marker names its composition before it is entered there, both as the current marker
        // and in the set of markers.
        marker.parent = composition;
        SetterChain change(*this, composition);
        change->marker = &marker;
        change->markers.insert(&marker);
    }

    void moveTo(long long position)
    {
        // The move goes through the marker's owner and its setter chain, not by a plain write to
        // the field, so that it is made as a change of the record.
        markerOwner.change(&marker, [position](Composition::Marker& moved) { moved.position = position; });
    }

    Composition::Marker marker;
    // Declared after `marker`, whose address it takes; it is also destroyed first, while the
    // marker still exists.
    RecordOwner<Composition::Marker> markerOwner{&marker};
};

class EditPanelTest : public EditFixture
{
protected:
    EditPanelTest()
    {
        // The clips go into the draft, and `document` is what `offer` returns for it; the panel
        // follows the document only after that. On the video track `first` covers 0 to 4000 and
        // `second` 4000 to 8000, the numbers on which the split positions below rest. Only `first`
        // gets a linked sound.
        Document* const content = draft();
        Clip const* sound = nullptr;
        first = named(videoWithSound(*content, 0, 4000, &sound), "first");
        firstSound = named(sound, "first sound");
        second = named(place(*content, video(8000), Timeline::VideoTrack, 4000, 4000), "second");
        overlay = named(place(*content, video(8000), Timeline::OverlayTrack, 0, 3000), "overlay");
        otherOverlay = named(place(*content, video(8000), Timeline::OverlayTrack, 5000, 3000), "other overlay");
        text = named(place(*content, title(), Timeline::TitleTrack, 1000, 2000), "title");
        document = offer(content);
        pumpAWhile();
        panel.setTimeline(document);
        panel.show();
    }

    QToolButton* button(char const* name) const
    {
        // Gives null for an unknown name; the first test checks each name of its table for that.
        return panel.findChild<QToolButton*>(name);
    }

    QString editHint() const
    {
        return button("editButton")->property("styleHint").toString();
    }

    Clip const* first = nullptr;
    Clip const* firstSound = nullptr;
    Clip const* second = nullptr;
    Clip const* overlay = nullptr;
    Clip const* otherOverlay = nullptr;
    Clip const* text = nullptr;
    SplitRequests splits;
    PlayHead playHead;
    EditPanel panel;
};

TEST_F(EditPanelTest, EachButtonNamesItsCondition)
{
    struct Row
    {
        char const* button;
        char const* condition;
        char const* toolTip;
    };
    // The third column serves twice, as tool tip and as accessible name: the buttons carry no
    // text, so these are the words a user gets.
    Row const rows[] = {
        {"splitButton", "split", "Split selected video"},
        {"rotateButton", "onevideoselected", "Rotate selected video"},
        {"cropButton", "onevideoselected", "Crop the selected clip"},
        {"colorBalanceButton", "onevideoselected", "Color adjustments for the selected clip"},
        {"deleteButton", "selection", "Remove selected video"},
        {"slideShowButton", "slideshow", "Add transitions to all clips"},
        {"voiceOverButton", "voiceover", "Record a voice-over for your movie. Requires at least one clip on the video track."},
        {"editButton", "inspector", "Edit selected clips"},
    };
    for (Row const& row : rows)
    {
        QToolButton* const tool = button(row.button);
        ASSERT_NE(tool, nullptr) << row.button;
        EXPECT_EQ(tool->property("condition").toString(), row.condition) << row.button;
        EXPECT_EQ(tool->toolTip(), row.toolTip) << row.button;
        EXPECT_EQ(tool->accessibleName(), row.toolTip) << row.button;
        EXPECT_TRUE(tool->text().isEmpty()) << row.button;
    }
    EXPECT_EQ(panel.voiceOverButton(), button("voiceOverButton"));
    EXPECT_TRUE(panel.voiceOverButton()->isCheckable());
}

TEST_F(EditPanelTest, TheOtherButtonsAnnounceTheUsersWish)
{
    // The spies must exist before the clicks, as a spy counts only what is emitted after its
    // creation.
    QSignalSpy const rotate(&panel, &EditPanel::rotateRequested);
    QSignalSpy const crop(&panel, &EditPanel::cropRequested);
    QSignalSpy const colour(&panel, &EditPanel::colorCorrectionRequested);
    QSignalSpy const slideshow(&panel, &EditPanel::slideshowMasterRequested);
    QSignalSpy const edit(&panel, &EditPanel::editRequested);
    for (char const* name : {"rotateButton", "cropButton", "colorBalanceButton", "slideShowButton", "editButton"})
        QTest::mouseClick(button(name), Qt::LeftButton);
    EXPECT_EQ(rotate.count() + crop.count() + colour.count() + slideshow.count() + edit.count(), 5);
    // The product is 1 only if each signal came exactly once. The sum alone would also accept one
    // signal twice and another not at all: 2 + 0 + 1 + 1 + 1 is 5, but the product is 0.
    EXPECT_EQ(rotate.count() * crop.count() * colour.count() * slideshow.count() * edit.count(), 1);
}

// The play head must lie the shortest clip length inside a clip to split it; the sound of a
// video clip is split with it by the model, never on its own.
TEST_F(EditPanelTest, SplitCutsTheSelectedClipsAtThePlayHead)
{
    ASSERT_NE(document->composition, nullptr);
    playHead.attach(document->composition);
    struct Row
    {
        long long position;
        ClipSet selection;
        Splits expected;
    };
    // An expected value is the distance from the clip's start, not the play head's position: 4010
    // lies 10 into `second`, which starts at 4000. At 4005 the distance is 5, too short for a
    // split. 3995 leaves only 5 of `first` and lies before `second`, so neither is cut. The row at
    // 2000 selects the sound as well, yet the request names only the video clip.
    Row const rows[] = {
        {4005, {second}, {}},
        {4010, {second}, {{second, 10}}},
        {2000, {first, firstSound}, {{first, 2000}}},
        {3995, {first, second}, {}},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.position);
        playHead.moveTo(row.position);
        select(row.selection);
        // Forgets the requests of earlier rows, so that the count below belongs to this click
        // alone.
        splits.received.clear();
        QTest::mouseClick(button("splitButton"), Qt::LeftButton);
        ASSERT_EQ(splits.received.size(), 1u) << "one request, also an empty one";
        EXPECT_EQ(splits.received[0], row.expected);
        // Takes back the cut this row made, so that the next row and the count after the loop
        // start from whole clips.
        undo();
        pumpAWhile();
    }
    // The rows looked at the request; this part looks at its effect. `second` has no linked sound,
    // so a cut in its middle adds exactly one clip.
    std::size_t const clips = document->clips.size();
    playHead.moveTo(6000);
    select({second});
    QTest::mouseClick(button("splitButton"), Qt::LeftButton);
    EXPECT_EQ(document->clips.size(), clips + 1);
}

TEST_F(EditPanelTest, RemoveTakesTheSelectedClipsInOneChange)
{
    // Counted before the click, so that three removed clips must show up as a single undo step.
    // None of the three has a linked clip, and `first` stays as proof that only the selection
    // goes.
    int const steps = undoSteps();
    select({second, overlay, text});
    QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
    pumpAWhile();
    for (Clip const* removed : {second, overlay, text})
        EXPECT_EQ(document->clips.count(removed), 0u);
    EXPECT_EQ(document->clips.count(first), 1u);
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(EditPanelTest, TheEditButtonIsMarkedForOneOverlayOrTitle)
{
    struct Row
    {
        char const* name;
        ClipSet selection;
        char const* hint;
    };
    // The kind of clip alone is not enough: one overlay marks the button, two do not. A video clip
    // leaves it normal with or without its sound in the selection.
    Row const rows[] = {
        {"a title", {text}, "active"},
        {"a video clip", {first}, "normal"},
        {"an overlay", {overlay}, "active"},
        {"two overlays", {overlay, otherOverlay}, "normal"},
        {"a video clip with its sound", {first, firstSound}, "normal"},
        {"nothing", {}, "normal"},
    };
    for (Row const& row : rows)
    {
        select(row.selection);
        EXPECT_EQ(editHint(), row.hint) << row.name;
    }

    // Highlighting twice and clearing once must end at "normal", so highlights are not counted.
    panel.highlightSlideshowButton();
    panel.highlightSlideshowButton();
    EXPECT_EQ(button("slideShowButton")->property("styleHint").toString(), "active");
    panel.clearHighlight();
    EXPECT_EQ(button("slideShowButton")->property("styleHint").toString(), "normal");
}

} // namespace
