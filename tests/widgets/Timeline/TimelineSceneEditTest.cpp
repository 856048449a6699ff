#include "SceneEditFixture.h"

#include "Timeline/LinkItem.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace {

using namespace SceneEditTest;

// Anchors as the edge cases name them: a tie keeps the earlier anchor, the video track wins
// a tie between tracks, and an own anchor at the time itself counts as none.
TEST(SnapAnchors, FindsTheNearestAnchorOfTheOwnTrackAgainstTheVideoTrack)
{
    struct Case
    {
        std::vector<long long> own;
        std::vector<long long> video;
        long long time;
        long long expected;
    };
    Case const cases[] = {
        {{1000, 2000}, {}, 1500, 1000},
        {{1100}, {1090}, 1095, 1090},
        {{1500}, {1510}, 1500, 1510},
        {{1000, 2000}, {}, 2500, 2000},
        {{1000, 2000}, {}, 400, 1000},
        {{}, {}, 700, 700},
        {{1000}, {5000}, 1200, 1000},
    };
    for (Case const& entry : cases)
    {
        Timeline::Object document;
        std::vector<std::unique_ptr<Clip>> clips;
        auto const add = [&](int track, long long start) {
            clips.push_back(std::make_unique<Clip>());
            Timeline::ClipTiming timing;
            timing.track = track;
            timing.timestamp = start;
            document.clips[clips.back().get()] = timing;
        };
        for (long long time : entry.own)
            add(Timeline::TitleTrack, time);
        for (long long time : entry.video)
            add(Timeline::VideoTrack, time);
        SnapAnchors anchors;
        anchors.rebuild(document, SnapAnchors::Starts, {}, {}, nullptr);
        EXPECT_EQ(anchors.nearest(Timeline::TitleTrack, entry.time), entry.expected) << "at " << entry.time;
    }
}

// A document of one title, from 100 to 500 ms.
struct OneTitle
{
    OneTitle()
    {
        Timeline::ClipTiming timing;
        timing.track = Timeline::TitleTrack;
        timing.timestamp = 100;
        timing.duration = 400;
        document.clips[&title] = timing;
    }

    Timeline::Object document;
    Clip title;
};

// Beats go to every track that has clip anchors, and to the video track while a video clip's
// end is resized, though its clips give none then.
TEST(SnapAnchors, AddsBeatsOnlyToAnchoredTracks)
{
    OneTitle one;
    Timeline::Object const& document = one.document;
    Clip const& title = one.title;
    std::map<long long, bool> const beats{{250, false}, {900, true}};
    SnapAnchors::Exclusion resizing;
    resizing.anchoredTracks.insert(Timeline::VideoTrack);

    SnapAnchors anchors;
    anchors.rebuild(document, SnapAnchors::Ordinary, resizing, {}, &beats);
    EXPECT_EQ(*anchors.anchorsOf(Timeline::TitleTrack), (std::vector<long long>{100, 250, 500, 900}));
    EXPECT_EQ(*anchors.anchorsOf(Timeline::VideoTrack), (std::vector<long long>{250, 900}));
    EXPECT_EQ(anchors.anchorsOf(Timeline::MusicTrack), nullptr);

    anchors.rebuild(document, SnapAnchors::Ordinary, {}, [&title](Clip const* clip) { return clip == &title; }, &beats);
    EXPECT_EQ(anchors.anchorsOf(Timeline::TitleTrack), nullptr);
}

// The play head anchors every anchored track, and the video track, which every search
// consults, even without a clip there: a lone title still finds it.
TEST(SnapAnchors, AddsThePlayHeadToAnchoredTracksAndTheVideoTrack)
{
    OneTitle one;
    Timeline::Object const& document = one.document;
    Clip const& title = one.title;
    std::map<long long, bool> const beats{{250, false}};

    SnapAnchors anchors;
    anchors.rebuild(document, SnapAnchors::Ordinary, {}, {}, &beats, 700);
    EXPECT_EQ(*anchors.anchorsOf(Timeline::TitleTrack), (std::vector<long long>{100, 250, 500, 700}));
    EXPECT_EQ(*anchors.anchorsOf(Timeline::VideoTrack), (std::vector<long long>{700}));

    anchors.rebuild(document, SnapAnchors::Ordinary, {}, [&title](Clip const* clip) { return clip == &title; }, &beats,
                    700);
    EXPECT_EQ(anchors.anchorsOf(Timeline::TitleTrack), nullptr);
    EXPECT_EQ(anchors.nearest(Timeline::TitleTrack, 640), 700);

    anchors.rebuild(document, SnapAnchors::StartsAndTransitionStarts, {}, {}, &beats, 700);
    EXPECT_EQ(anchors.anchorsOf(Timeline::VideoTrack), nullptr);
}

// A drag on the video tape reorders the clips and leaves no gap; the play head goes to the
// dropped clip's new start, and the clip is dragged as one change.
TEST_F(SceneEdit, ReordersTheVideoTrackByADragWithoutGaps)
{
    Timeline::Object const* const shown = showThreePhotos();
    PlayHeadProbe playHead;
    playHead.attach(shown->composition, 0);
    settle();
    int const requests = owner.changeRequests();
    QSignalSpy const finished(scene, &TimelineScene::editFinished);

    drag(centreOf(a), QPointF(14000, centreOf(a).y()));
    settle();

    EXPECT_EQ(trackOrder(shown, Timeline::VideoTrack), (std::vector<Clip const*>{b, c, a}));
    EXPECT_EQ(shown->clips.at(b).timestamp, 0);
    EXPECT_EQ(shown->clips.at(c).timestamp, 5000);
    EXPECT_EQ(shown->clips.at(a).timestamp, 10000);
    EXPECT_EQ(owner.changeRequests(), requests + 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(playHead.marker().position, 10000);
}

// A clip dragged up over the overlay header leaves the video track for the overlay track, at
// level 0, and the video clips close up behind it.
TEST_F(SceneEdit, MovesAVideoClipToTheOverlayTrackByADragUpward)
{
    Timeline::Object const* const shown = showThreePhotos();
    drag(centreOf(c), QPointF(centreOf(c).x() - 7000, headerCentreY(Timeline::OverlayTrack)));
    settle();

    EXPECT_EQ(shown->clips.at(c).track, Timeline::OverlayTrack);
    EXPECT_EQ(shown->clips.at(c).trackLevel, 0);
    EXPECT_EQ(trackOrder(shown, Timeline::VideoTrack), (std::vector<Clip const*>{a, b}));
}

// A title dragged near a video clip's end lands on it; far from any anchor it stays where it
// was dropped.
TEST_F(SceneEdit, SnapsADraggedTitleToTheEdgeOfAVideoClip)
{
    Timeline::Object* const document = draft();
    place(*document, photo(), Timeline::VideoTrack, 0, 5000);
    Clip const* const second = place(*document, photo(), Timeline::VideoTrack, 5000, 10000);
    Clip const* const heading = place(*document, title("<p>Hello</p>"), Timeline::TitleTrack, 8000, 2000);
    link(*document, heading, second);
    Timeline::Object const* const shown = showScaled(document);
    QPointF const grip = itemOf(heading)->sceneBoundingRect().topLeft() + QPointF(250, 5);
    long long const area = view->mouseAnchorArea() * 25;
    ASSERT_GT(area, 100);

    // The title's start is pulled to 5000 + area / 2: within reach of the clip's end.
    drag(grip, grip + QPointF(5000 + area / 2 - 8000, 0));
    settle();
    EXPECT_EQ(shown->clips.at(heading).timestamp, 5000);

    drag(itemOf(heading)->sceneBoundingRect().topLeft() + QPointF(250, 5),
         itemOf(heading)->sceneBoundingRect().topLeft() + QPointF(250 + 2 * area + 2500, 5));
    settle();
    EXPECT_NEAR(static_cast<double>(shown->clips.at(heading).timestamp), 5000 + 2 * area + 2500, 50);
}

// A title dragged near the play head lands on it. The press that starts the drag leaves the
// play head where it stood; the drop takes it to the title's new start, which is the same place.
TEST_F(SceneEdit, SnapsADraggedTitleToThePlayHead)
{
    Timeline::Object* const document = draft();
    Clip const* const first = place(*document, photo(), Timeline::VideoTrack, 0, 20000);
    Clip const* const heading = place(*document, title("<p>Hello</p>"), Timeline::TitleTrack, 1000, 2000);
    link(*document, heading, first);
    Timeline::Object const* const shown = showScaled(document);
    PlayHeadProbe playHead;
    playHead.attach(shown->composition, 0);
    playHead.moveTo(7300);
    settle();
    int const requests = owner.changeRequests();
    QPointF const grip = itemOf(heading)->sceneBoundingRect().topLeft() + QPointF(250, 5);
    long long const area = view->mouseAnchorArea() * 25;
    ASSERT_GT(area, 100);

    press(grip);
    QPointF const target = grip + QPointF(7300 + area / 2 - 1000, 0);
    for (int step = 1; step <= 40; ++step)
        move(grip + (target - grip) * step / 40);
    EXPECT_EQ(playHead.marker().position, 7300);
    release(target);
    settle();

    EXPECT_EQ(shown->clips.at(heading).timestamp, 7300);
    EXPECT_EQ(owner.changeRequests(), requests + 1);
    EXPECT_EQ(playHead.marker().position, 7300);
}

// A plain click on a clip puts the play head there; a click with a modifier held leaves it.
TEST_F(SceneEdit, MovesThePlayHeadOnAPlainClickOnAClip)
{
    Timeline::Object const* const shown = showThreePhotos();
    PlayHeadProbe playHead;
    playHead.attach(shown->composition, 0);
    settle();
    struct Case
    {
        double x;
        Qt::KeyboardModifiers modifiers;
        long long expected;
    };
    Case const cases[] = {
        {6200, Qt::NoModifier, 6200},
        {2500, Qt::ControlModifier, 6200},
        {12000, Qt::ShiftModifier, 6200},
        {11000, Qt::NoModifier, 11000},
    };
    for (Case const& entry : cases)
    {
        QPointF const at(entry.x, centreOf(a).y());
        press(at, entry.modifiers);
        release(at);
        settle();
        EXPECT_EQ(playHead.marker().position, entry.expected) << "at " << entry.x;
    }
}

// A linked sound that lies past the end of the video track is hidden by the document, not by
// an edit: a drag of another clip keeps it in the document as it was.
TEST_F(SceneEdit, KeepsAClipTheDocumentHidWhenAnotherClipIsDragged)
{
    Timeline::Object* const document = draft();
    Clip const* const first = place(*document, photo(), Timeline::VideoTrack, 0, 5000);
    place(*document, photo(), Timeline::VideoTrack, 5000, 5000);
    Clip const* const voice = place(*document, sound(3000), Timeline::LinkedAudioTrack, 12000, 3000);
    document->links[voice] = Timeline::Link(first, 12000);
    Clip const* const music = place(*document, sound(8000), Timeline::MusicTrack, 0, 8000);
    Timeline::Object const* const shown = showScaled(document);
    ASSERT_EQ(itemOf(voice), nullptr);

    drag(centreOf(music), centreOf(music) + QPointF(4000, 0));
    settle();

    EXPECT_EQ(shown->clips.at(music).timestamp, 4000);
    ASSERT_EQ(shown->clips.count(voice), 1U);
    EXPECT_EQ(shown->clips.at(voice).timestamp, 12000);
}

// The same for a clip that a later change of the document linked outside its master.
TEST_F(SceneEdit, KeepsAClipALaterChangeHidWhenAnotherClipIsDragged)
{
    Timeline::Object* const document = draft();
    Clip const* const first = place(*document, photo(), Timeline::VideoTrack, 0, 5000);
    place(*document, photo(), Timeline::VideoTrack, 5000, 5000);
    Clip const* const voice = place(*document, sound(3000), Timeline::LinkedAudioTrack, 1000, 3000);
    document->links[voice] = Timeline::Link(first, 1000);
    Clip const* const music = place(*document, sound(8000), Timeline::MusicTrack, 0, 8000);
    Timeline::Object const* const shown = showScaled(document);
    ASSERT_NE(itemOf(voice), nullptr);
    owner.change(shown, [music](Timeline::Object& copy) { copy.clips.at(music).timestamp = 500; });
    settle();

    owner.change(shown, [voice](Timeline::Object& copy) { copy.links.at(voice).offset = 12000; });
    settle();
    ASSERT_EQ(itemOf(voice), nullptr);
    ASSERT_EQ(shown->clips.count(voice), 1U);
    long long const hiddenAt = shown->clips.at(voice).timestamp;

    drag(centreOf(music), centreOf(music) + QPointF(4000, 0));
    settle();

    EXPECT_EQ(shown->clips.at(music).timestamp, 4500);
    ASSERT_EQ(shown->clips.count(voice), 1U);
    EXPECT_EQ(shown->clips.at(voice).timestamp, hiddenAt);
}

// A change of the document places the items again and links them afresh: the titles keep the
// link marks they had, moved, not made anew, also where the change stacks their levels anew.
TEST_F(SceneEdit, KeepsTheLinkMarksOfTitlesOnLevelsAcrossAChange)
{
    Timeline::Object* const document = draft();
    std::vector<Clip const*> const videos = placeTitlesOnVideos(*document).videos;
    Timeline::Object const* const shown = showScaled(document);
    QList<TimelineScene::LinkItem*> const before = itemsOfKind<TimelineScene::LinkItem>();
    ASSERT_EQ(before.size(), 10);
    for (TimelineScene::LinkItem* mark : before)
        mark->setData(0, QStringLiteral("kept"));

    owner.change(shown, [&videos](Timeline::Object& copy) {
        std::swap(copy.clips.at(videos[0]).timestamp, copy.clips.at(videos[1]).timestamp);
    });
    settle();

    QList<TimelineScene::LinkItem*> const after = itemsOfKind<TimelineScene::LinkItem>();
    ASSERT_EQ(after.size(), 10);
    for (TimelineScene::LinkItem* mark : after)
        EXPECT_EQ(mark->data(0).toString(), QStringLiteral("kept"));
}

// After every change each title stands on its tape at its timing's start and length, whether
// the change moved or shortened several titles at once, moved their master, a drag put one
// before another title of its level, one left the middle of the track or another came where it
// stood.
TEST_F(SceneEdit, PlacesEveryTitleAsItsTimingSaysAfterEachChange)
{
    Timeline::Object* const document = draft();
    TitlesOnVideos const placed = placeTitlesOnVideos(*document);
    std::vector<Clip const*> const& videos = placed.videos;
    std::vector<Clip const*> const& titles = placed.titles;
    Timeline::Object const* const shown = showScaled(document);
    StickyArea* const tape = scene->trackInfo(Timeline::TitleTrack).area;
    ASSERT_NE(tape, nullptr);

    QPointF const grip(250, 5);
    struct Case
    {
        char const* name;
        std::function<void()> step;
    } const cases[] = {
        {"several titles moved or shortened",
         [&] {
             owner.change(shown, [&](Timeline::Object& copy) {
                 copy.clips.at(titles[1]).timestamp += 500;
                 copy.clips.at(titles[2]).duration -= 1000;
                 copy.clips.at(titles[7]).timestamp += 700;
                 copy.clips.at(titles[8]).trackLevel = 0;
             });
         }},
        {"masters swapped",
         [&] {
             owner.change(shown, [&](Timeline::Object& copy) {
                 std::swap(copy.clips.at(videos[0]).timestamp, copy.clips.at(videos[1]).timestamp);
             });
         }},
        {"title dragged before another of its level",
         [&] {
             QPointF const from = itemOf(titles[6])->sceneBoundingRect().topLeft() + grip;
             qreal const before = static_cast<qreal>(shown->clips.at(titles[6]).timestamp
                                                     - shown->clips.at(titles[3]).timestamp + 1000);
             drag(from, from - QPointF(before, 0));
         }},
        {"title removed from the middle",
         [&] {
             owner.change(shown, [&](Timeline::Object& copy) {
                 copy.removeClip(titles[4]);
                 copy.links.erase(titles[4]);
             });
         }},
        {"title brought where the removed one stood",
         [&] {
             Clip* const back = title("<p>Back</p>");
             owner.change(shown, [&](Timeline::Object& copy) {
                 place(copy, back, Timeline::TitleTrack, 8000, 6000, 0, 1);
                 copy.links[back] = {videos[4], 0};
             });
         }},
    };
    for (Case const& c : cases)
    {
        Timeline::Object::Clips const before = shown->clips;
        c.step();
        settle();
        bool const changed = !std::equal(before.cbegin(), before.cend(), shown->clips.cbegin(), shown->clips.cend(),
                                         [](auto const& a, auto const& b) {
                                             return a.first == b.first && a.second.sameTiming(b.second);
                                         });
        EXPECT_TRUE(changed) << c.name;
        for (auto const& [clip, timing] : shown->clips)
        {
            if (timing.track != Timeline::TitleTrack)
                continue;
            TimelineScene::ClipItem* const item = itemOf(clip);
            ASSERT_NE(item, nullptr) << c.name;
            ASSERT_TRUE(tape->contains(item)) << c.name;
            EXPECT_EQ(item->scenePos().x(), static_cast<qreal>(timing.timestamp)) << c.name;
            EXPECT_EQ(item->boundingRect().width(), static_cast<qreal>(timing.duration)) << c.name;
        }
    }
}

// A title pushed off its place goes back to its start and to a line of levels with a change that
// keeps its timing; without video clips no link puts it back.
TEST_F(SceneEdit, PutsAPushedTitleBackWithAChangeThatKeepsItsTiming)
{
    Timeline::Object* const document = draft();
    std::vector<Clip const*> titles;
    for (int index = 0; index < 10; ++index)
        titles.push_back(
            place(*document, title("<p>Level</p>"), Timeline::TitleTrack, index * 2000LL, 6000, 0, index % 3));
    Timeline::Object const* const shown = showScaled(document);
    ASSERT_TRUE(shown->links.empty());

    // The lines of levels lie as far apart as those of the other titles.
    QGraphicsItem* const pushed = itemOf(titles[5]);
    std::set<qreal> lines;
    for (std::size_t index = 0; index < titles.size(); ++index)
    {
        if (index != 5)
            lines.insert(itemOf(titles[index])->pos().y());
    }
    ASSERT_GE(lines.size(), 2u);
    qreal const spacing = *std::next(lines.begin()) - *lines.begin();
    auto const onLine = [&lines, spacing](qreal y) { return std::fmod(y - *lines.begin(), spacing) == 0; };
    for (QPointF const push : {QPointF(3000, 0), QPointF(0, 30), QPointF(-500, -30)})
    {
        pushed->setPos(pushed->pos() + push);
        owner.change(shown, [&](Timeline::Object& copy) { copy.clips.at(titles[0]).timestamp += 100; });
        settle();
        EXPECT_EQ(pushed->pos().x(), static_cast<qreal>(shown->clips.at(titles[5]).timestamp)) << push.x();
        EXPECT_TRUE(onLine(pushed->pos().y())) << push.y();
    }

}

// After each change of the document every item lies as deep as its selection says, also one
// raised or lowered by hand since the last change.
TEST_F(SceneEdit, OrdersEveryItemBySelectionAfterEachChange)
{
    Timeline::Object* const document = draft();
    std::vector<Clip const*> clips;
    for (int index = 0; index < 3; ++index)
        clips.push_back(place(*document, photo(), Timeline::VideoTrack, index * 4000LL, 4000));
    for (int index = 0; index < 3; ++index)
        clips.push_back(place(*document, title("<p>Depth</p>"), Timeline::TitleTrack, index * 3000LL, 2000));
    Timeline::Object const* const shown = showScaled(document);

    struct Case
    {
        char const* name;
        std::function<void()> step;
    } const cases[] = {
        {"no item touched", [] {}},
        {"a title raised", [&] { itemOf(clips[4])->setZValue(50); }},
        {"a photo selected, then lowered",
         [&] {
             itemOf(clips[1])->setSelected(true);
             settle();
             itemOf(clips[1])->setZValue(0);
         }},
        {"a selected title raised",
         [&] {
             itemOf(clips[5])->setSelected(true);
             settle();
             itemOf(clips[5])->setZValue(30);
         }},
    };
    for (Case const& c : cases)
    {
        c.step();
        owner.change(shown, [&](Timeline::Object& copy) { copy.clips.at(clips[3]).timestamp += 100; });
        settle();
        for (Clip const* clip : clips)
        {
            TimelineScene::ClipItem* const item = itemOf(clip);
            EXPECT_EQ(item->zValue(), item->isSelected() ? 10 : 0) << c.name << ", " << nameOf(clip);
        }
    }
}

// Every change links each item to the item of its clip's master at the link's offset, whether it
// kept every clip and link, moved a title onto another master or along its own, or brought a
// clip.
TEST_F(SceneEdit, LinksEveryItemAsTheDocumentSaysAfterEachChange)
{
    Timeline::Object* const document = draft();
    TitlesOnVideos const placed = placeTitlesOnVideos(*document);
    std::vector<Clip const*> const& videos = placed.videos;
    std::vector<Clip const*> const& titles = placed.titles;
    Timeline::Clip* const added = title("<p>Added</p>");
    Timeline::Object const* const shown = showScaled(document);
    StickyLinksSynchronizer const* links = nullptr;
    for (QObject* child : scene->children())
    {
        if (auto* const found = dynamic_cast<StickyLinksSynchronizer const*>(child))
            links = found;
    }
    ASSERT_NE(links, nullptr);

    struct Case
    {
        char const* name;
        std::function<void(Timeline::Object&)> edit;
    } const cases[] = {
        {"masters swapped",
         [&](Timeline::Object& copy) {
             std::swap(copy.clips.at(videos[0]).timestamp, copy.clips.at(videos[1]).timestamp);
         }},
        {"title moved onto another master", [&](Timeline::Object& copy) { copy.clips.at(titles[4]).timestamp = 21000; }},
        {"title moved along its master", [&](Timeline::Object& copy) { copy.clips.at(titles[7]).timestamp += 300; }},
        {"title added with a link",
         [&](Timeline::Object& copy) {
             place(copy, added, Timeline::TitleTrack, 9000, 2000);
             copy.links[added] = {videos[2], 1000};
         }},
        {"link moved to another master",
         [&](Timeline::Object& copy) {
             copy.clips.at(titles[8]).timestamp = 13000;
             copy.links.at(titles[8]) = {videos[3], 1000};
         }},
        {"link dropped", [&](Timeline::Object& copy) { copy.links.erase(titles[1]); }},
    };
    for (Case const& c : cases)
    {
        owner.change(shown, c.edit);
        settle();
        for (auto const& [clip, timing] : shown->clips)
        {
            QGraphicsItem* const item = itemOf(clip);
            ASSERT_NE(item, nullptr) << c.name;
            Timeline::Link const* const link = shown->linkOf(clip);
            QGraphicsItem* const master = link ? itemOf(link->master) : nullptr;
            EXPECT_EQ(links->masterOf(item), master) << c.name;
            if (link)
                EXPECT_EQ(links->linkMap().value(item).offset.x(), static_cast<qreal>(link->offset)) << c.name;
        }
    }
    EXPECT_EQ(shown->linkOf(titles[4])->master, videos[5]);
    EXPECT_EQ(shown->linkOf(titles[1]), nullptr);
    EXPECT_EQ(shown->linkOf(titles[8])->master, videos[3]);
}

// Nothing on the timeline moves while a voice-over is recorded, and the recording item, which
// has no clip, takes part in no drag and no export.
TEST_F(SceneEdit, TakesNoDragWhileAVoiceOverIsRecorded)
{
    Timeline::Object const* const shown = showThreePhotos();
    Capture::Audio record;
    // Plays the capture controller: it owns the record and moves its state.
    struct Recorder : Message::View<Capture::Audio>
    {
        Recorder()
            : Message::Details::Agent("Recorder")
        {
        }
        void start(Capture::Audio* audio)
        {
            doAdd(audio, true);
            SetterChain chain(*this, audio);
            chain->state = Capture::Audio::Recording;
        }
        void stop(Capture::Audio const* audio)
        {
            SetterChain chain(*this, audio);
            chain->state = 0;
            chain->duration = 0;
        }
        void forget(Capture::Audio const* audio)
        {
            doRemove(audio);
        }
    } recorder;
    recorder.start(&record);
    settle();
    ASSERT_FALSE(itemsOfKind<TimelineScene::FakeAudioClipItem>().isEmpty());
    int const requests = owner.changeRequests();

    drag(centreOf(a), QPointF(14000, centreOf(a).y()));
    settle();
    scene->selectAll();
    scene->remove();
    settle();

    EXPECT_EQ(trackOrder(shown, Timeline::VideoTrack), (std::vector<Clip const*>{a, b, c}));
    EXPECT_EQ(owner.changeRequests(), requests);
    recorder.stop(&record);
    settle();
    EXPECT_TRUE(itemsOfKind<TimelineScene::FakeAudioClipItem>().isEmpty());
    recorder.forget(&record);
}

// While a dragged clip is near the right edge of the view, every move scrolls the view further;
// inside the view nothing scrolls.
TEST_F(SceneEdit, ScrollsTheViewWhileADragIsNearItsEdge)
{
    Timeline::Object* const document = draft();
    std::vector<Clip const*> clips;
    for (int index = 0; index < 20; ++index)
        clips.push_back(place(*document, photo(), Timeline::VideoTrack, index * 5000LL, 5000));
    showScaled(document);
    QScrollBar* const bar = view->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), bar->minimum());
    QPointF const grip = centreOf(clips[1]);
    press(grip);
    for (int step = 1; step <= 10; ++step)
        move(grip + QPointF(step * 250, 0));
    int const inside = bar->value();
    EXPECT_EQ(inside, bar->minimum());
    QPoint const edge(view->viewport()->width() - 5, viewPoint(grip).y());
    for (int step = 0; step < 5; ++step)
        move(view->mapToScene(edge + QPoint(step % 2, 0)));
    EXPECT_GT(bar->value(), inside);
    release(view->mapToScene(edge));
    settle();
}

} // namespace
