/*
 * Runs the slideshow dialog over project documents and checks what its OK and Cancel buttons do to
 * transitions and clip lengths. A small stock collection publishes presets, which the dialog
 * lists; a test then opens the dialog on a document, picks an entry, presses a button and reads
 * the document after the event loop has turned. A listener on the timeline records the transition
 * requests, and snapshots of the clips are compared before and after. The stock has to be
 * registered before the dialog is opened, and the listener subscribed before OK is pressed.
 */
#include "MainDialogsSupport.h"
#include "StateTestSupport.h"

#include "SlideshowDialog.h"

#include "EditorCollection/Container.h"
#include "EditorCollection/Controller.h"
#include "EditorCollection/RegisterItemRequest.h"
#include "Timeline/TrackType.h"
#include "Transition/Blinds.h"
#include "Transition/Circle.h"
#include "Transition/Crossfade.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace StateTest;
using Timeline::Clip;
using TransitionAdd = Timeline::TransitionAddRequest;

// The stock collection of transitions as the program fills it, played by a few kinds; the two
// of one name stand for a preset found twice. An empty one stands for a collection whose stock
// files are all missing.
class StockTransitions
    : public EditorCollection::View<Transition::Object>
    , public Message::Publisher<EditorCollection::RegisterItemRequest<Transition::Object>>
{
public:
    explicit StockTransitions(bool filled)
        : Message::Details::Agent("StockTransitions")
    {
        // The mark is set before the container is announced, so receivers see it from the start.
        container.stock = true;
        Message::View<EditorCollection::Container<Transition::Object>>::SetterChain(*this, &container, false);
        if (!filled)
            return;
        add(std::make_unique<Transition::Crossfade>(), "Crossfade");
        add(std::make_unique<Transition::Blinds>(), "Blinds");
        add(std::make_unique<Transition::Circle>(), "Circle");
        add(std::make_unique<Transition::Blinds>(), "Blinds");
    }

    // The container is a member, so it is withdrawn here, while it still exists.
    ~StockTransitions() override
    {
        doRemove(&container);
    }

    EditorCollection::Container<Transition::Object> container;
    std::vector<std::unique_ptr<Transition::Object>> items;

private:
    // The item moves into the list before its address is taken, since the parameter is null after
    // the move. Later growth of the list moves the owning pointers and not the presets, so
    // published addresses stay valid.
    void add(std::unique_ptr<Transition::Object> item, std::string tag)
    {
        item->tag = std::move(tag);
        items.push_back(std::move(item));
        EditorCollection::RegisterItemRequest<Transition::Object> request;
        request.target = items.back().get();
        request.categories = {"basic"};
        publish(request);
    }
};

// Hears the transition requests that reach the timeline.
class TransitionRequests : public Message::Subscriber<TransitionAdd>
{
public:
    // Keeps the timeline for the destructor, which has to unsubscribe from the same one.
    explicit TransitionRequests(Timeline::Object const* timeline)
        : Message::Details::Agent("TransitionRequests")
        , timeline(timeline)
    {
        subscribe(timeline);
    }

    ~TransitionRequests() override
    {
        unsubscribe(timeline);
    }

    // Clips keep their order and repeats, so a second request for one clip would show. Lengths go
    // into a set, which has a single element exactly when the requests agree.
    void notify(TransitionAdd const& request) override
    {
        clips.push_back(request.clip);
        durations.insert(request.duration);
    }

    std::vector<Clip const*> clips;
    std::set<long long> durations;

private:
    Timeline::Object const* const timeline;
};

// One clip as the timeline holds it: its track, length, transition length and transition.
using ClipState = std::tuple<int, long long, long long, std::string>;

class SlideshowDialogTest : public DocumentState
{
protected:
    // A project as users build one: 50 clips on the video track, photos and videos in turn,
    // each with a transition, and music and a title that carry a transition object too, as an
    // older project may.
    Document const* projectOfFiftyClips()
    {
        Document* const content = draft();
        long long start = 0;
        for (int index = 0; index < 50; ++index)
        {
            Clip* const clip = index % 2 == 0 ? photo() : video(20000);
            long long const length = index % 2 == 0 ? 4000 : 6000;
            clip->transition = transition("Crossfade");
            place(*content, clip, Timeline::VideoTrack, start, length, 1000);
            // Neighbours overlap by the 1000 ms of the transition, so the starts are 0, 3000,
            // 8000, 11000 and so on, up to 195000 for the last clip.
            start += length - 1000;
        }
        Clip* const music = sound(200000);
        music->transition = transition("Crossfade");
        place(*content, music, Timeline::MusicTrack, 0, 150000);
        Clip* const text = title();
        text->transition = transition("Crossfade");
        place(*content, text, Timeline::TitleTrack, 2000, 3000);
        return offer(content);
    }

    // The kind is a crossfade whatever the tag says; the checks compare tags only.
    static Transition::Object* transition(std::string tag)
    {
        auto* const made = new Transition::Crossfade;
        made->tag = std::move(tag);
        return made;
    }

    // Copies the values, so a snapshot survives later edits of the document. The clip's address is
    // the key, and a clip without a transition gets an empty tag.
    static std::map<Clip const*, ClipState> statesOf(Document const* document)
    {
        std::map<Clip const*, ClipState> states;
        for (auto const& [clip, timing] : document->clips)
            states[clip] = {timing.track, timing.duration, timing.transitionDuration,
                            clip->transition != nullptr ? clip->transition->tag : std::string()};
        return states;
    }

    void open(Document const* document)
    {
        MainDialogs::installDefaultTheme();
        dialog = std::make_unique<SlideshowDialog>(nullptr);
        dialog->setTimeline(document);
        dialog->show();
    }

    template <class T>
    T* part(char const* name)
    {
        return MainDialogs::partOf<T>(*dialog, name);
    }

    // An unknown entry gives -1, and setting that would leave the box with nothing selected, so
    // the helper stops first.
    void choose(QString const& item)
    {
        QComboBox* const box = part<QComboBox>("transitions");
        int const index = box->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        box->setCurrentIndex(index);
    }

    void pressButton(QDialogButtonBox::StandardButton button)
    {
        QTest::mouseClick(part<QDialogButtonBox>("buttonBox")->button(button), Qt::LeftButton);
    }

    QStringList items()
    {
        QStringList texts;
        QComboBox* const box = part<QComboBox>("transitions");
        for (int index = 0; index < box->count(); ++index)
            texts << box->itemText(index);
        return texts;
    }

    // Base members are built before those of the derived fixtures, so the collection is there when
    // the stock registers its presets.
    EditorCollection::Controller<Transition::Object> collection;
    StateWatcher requests{"Requests"};
    // Kept after closing, so a test can still ask whether it is visible.
    std::unique_ptr<SlideshowDialog> dialog;
};

class SlideshowDialogWithStock : public SlideshowDialogTest
{
protected:
    StockTransitions stock{true};
};

class SlideshowDialogWithoutStock : public SlideshowDialogTest
{
protected:
    StockTransitions stock{false};
};

TEST_F(SlideshowDialogWithStock, OffersRandomNoneAndEachStockNameOnce)
{
    open(emptyTimeline());
    // Sorted by name, with the doubled Blinds merged; the order of registration was Crossfade,
    // Blinds, Circle, Blinds.
    EXPECT_EQ(items(), (QStringList{"Random transitions", "No transitions", "", "Blinds", "Circle", "Crossfade"}));
    QComboBox* const box = part<QComboBox>("transitions");
    EXPECT_EQ(box->currentIndex(), 0);
    // The two modes carry marker numbers, while a preset carries its place in the order of
    // registration: Blinds was added at 1 and 3, and 3 is kept.
    EXPECT_EQ(box->itemData(0).toInt(), 0x0BADF00D);
    // The marker does not fit a signed int, so the cast turns 3735941133 into -559026163, as
    // toInt() returns it.
    EXPECT_EQ(box->itemData(1).toInt(), static_cast<int>(0xDEADF00Du));
    EXPECT_EQ(box->itemData(3).toInt(), 3) << "the later of the two presets of one name";
    // The odd spelling is the control's object name, which the lookup must match letter for
    // letter.
    EXPECT_EQ(part<QTimeEdit>("transitoinDuration")->time(), QTime(0, 0, 2));
    EXPECT_EQ(part<QTimeEdit>("slideDuration")->time(), QTime(0, 0, 4));
    part<QTimeEdit>("slideDuration")->setTime(QTime(0, 0));
    EXPECT_EQ(part<QTimeEdit>("slideDuration")->time(), QTime(0, 0, 0, 10)) << "no slide shorter than 10 ms";
}

TEST_F(SlideshowDialogWithStock, DurationsAreOfferedWhereTheyApply)
{
    Document const* const document = documentWith({3000, 4000});
    open(document);
    EXPECT_FALSE(part<QTimeEdit>("slideDuration")->isEnabled()) << "no still images";
    EXPECT_FALSE(part<QLabel>("labelSlideDuration")->isEnabled());
    EXPECT_TRUE(part<QTimeEdit>("transitoinDuration")->isEnabled());

    choose("No transitions");
    EXPECT_FALSE(part<QTimeEdit>("transitoinDuration")->isEnabled());
    EXPECT_FALSE(part<QLabel>("labelTransitionDuration")->isEnabled());
    choose("Circle");
    EXPECT_TRUE(part<QTimeEdit>("transitoinDuration")->isEnabled());

    // The first two clips take 3000 + 4000 = 7000 ms, so the photo goes right behind them. It
    // arrives with the dialog already open, hence the explicit call to look for still images
    // again.
    addTo(document, photo(), Timeline::VideoTrack, 7000, 2000);
    dialog->updateSlideDurationAvailability();
    EXPECT_TRUE(part<QTimeEdit>("slideDuration")->isEnabled());
}

// Every transition goes and each video-track clip gets the chosen one; a single undo takes all
// of it back.
TEST_F(SlideshowDialogWithStock, OneTransitionForTheWholeProjectIsOneUndoStep)
{
    Document const* const document = projectOfFiftyClips();
    std::map<Clip const*, ClipState> const before = statesOf(document);
    // Collected in the iteration order of the document's clips, which is the order the requests
    // are expected in.
    std::vector<Clip const*> videoClips;
    for (auto const& [clip, timing] : document->clips)
    {
        if (timing.track == Timeline::VideoTrack)
            videoClips.push_back(clip);
    }
    int const steps = state->undoStack(document)->count();
    // Subscribed after the project is built, so the dialog's requests are what it hears.
    TransitionRequests heard(document);
    open(document);
    choose("Circle");
    part<QTimeEdit>("transitoinDuration")->setTime(QTime(0, 0, 1, 500));
    part<QTimeEdit>("slideDuration")->setTime(QTime(0, 0, 3));
    pressButton(QDialogButtonBox::Ok);
    nextTurn();

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(heard.clips, videoClips) << "one request per video-track clip, in the order of the clip map";
    EXPECT_EQ(heard.durations, std::set<long long>{1500});
    for (auto const& [clip, now] : statesOf(document))
    {
        auto const& [track, duration, transitionLength, tag] = now;
        // Music and title started with a transition too; they lose it and get no new one.
        if (track != Timeline::VideoTrack)
        {
            EXPECT_TRUE(tag.empty()) << "track " << track;
            EXPECT_EQ(transitionLength, 0) << "track " << track;
            continue;
        }
        EXPECT_EQ(tag, "Circle");
        EXPECT_EQ(transitionLength, 1500);
        if (!clip->unlimitedDuration)
            EXPECT_EQ(duration, 6000) << "videos keep their length";
    }
    // Fifty-two transitions removed, fifty added and new photo lengths together make one step.
    EXPECT_EQ(state->undoStack(document)->count(), steps + 1);

    requests.undoRedo(document, UndoRedo::Undo);
    nextTurn();
    std::map<Clip const*, ClipState> const undone = statesOf(document);
    // Looping over the old state finds missing or altered clips; the size check below finds added
    // ones.
    for (auto const& [clip, was] : before)
    {
        auto const now = undone.find(clip);
        ASSERT_NE(now, undone.end());
        EXPECT_EQ(now->second, was) << "track " << std::get<0>(was);
    }
    EXPECT_EQ(undone.size(), before.size());
}

TEST_F(SlideshowDialogWithStock, RandomTransitionsAreDrawnPerClip)
{
    Document const* const document = projectOfFiftyClips();
    open(document);
    choose("Random transitions");
    pressButton(QDialogButtonBox::Ok);
    nextTurn();

    std::set<std::string> drawn;
    for (Clip const* clip : videoTrack(document))
    {
        ASSERT_NE(clip->transition, nullptr);
        drawn.insert(clip->transition->tag);
    }
    // With fifty clips an even draw has practically no chance of giving one kind throughout.
    EXPECT_GT(drawn.size(), 1u);
    for (std::string const& tag : drawn)
        EXPECT_TRUE(tag == "Crossfade" || tag == "Blinds" || tag == "Circle") << tag;
}

// Photos take the slide duration; without transitions to add, all of them still go.
TEST_F(SlideshowDialogWithStock, NoTransitionsStillClearsThemAll)
{
    Document const* const document = projectOfFiftyClips();
    TransitionRequests heard(document);
    open(document);
    choose("No transitions");
    part<QTimeEdit>("slideDuration")->setTime(QTime(0, 0, 3));
    pressButton(QDialogButtonBox::Ok);
    nextTurn();

    EXPECT_TRUE(heard.clips.empty());
    for (auto const& [clip, now] : statesOf(document))
    {
        auto const& [track, duration, transitionLength, tag] = now;
        EXPECT_TRUE(tag.empty());
        EXPECT_EQ(transitionLength, 0);
        // Photos go from 4000 to the 3000 set above, while videos stay at 6000, so the slide
        // length applies even with no transition chosen.
        if (track == Timeline::VideoTrack)
            EXPECT_EQ(duration, clip->unlimitedDuration ? 3000 : 6000);
    }
}

TEST_F(SlideshowDialogWithStock, CancelChangesNothing)
{
    Document const* const document = projectOfFiftyClips();
    std::map<Clip const*, ClipState> const before = statesOf(document);
    int const steps = state->undoStack(document)->count();
    open(document);
    choose("Circle");
    pressButton(QDialogButtonBox::Cancel);
    nextTurn();

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(statesOf(document), before);
    // An equal count means that not even an empty step was added.
    EXPECT_EQ(state->undoStack(document)->count(), steps);
}

// Without stock transitions there is nothing to draw from: random mode adds none.
TEST_F(SlideshowDialogWithoutStock, RandomModeAddsNoTransitions)
{
    Document const* const document = projectOfFiftyClips();
    TransitionRequests heard(document);
    open(document);
    EXPECT_EQ(items(), (QStringList{"Random transitions", "No transitions", ""}));
    // Nothing is picked first, because random mode is the entry selected at the start.
    pressButton(QDialogButtonBox::Ok);
    nextTurn();

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(heard.clips.empty());
    // The clips came with crossfades, so null here shows that the old transitions still went.
    for (Clip const* clip : videoTrack(document))
        EXPECT_EQ(clip->transition, nullptr);
}

} // namespace
