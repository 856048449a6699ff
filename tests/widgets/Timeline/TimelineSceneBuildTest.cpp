/*
 * Builds timeline scenes from small projects and checks what they show: tapes, headers, clip
 * items, link marks, stacking order, scale and transition shifts. Most tests fill a draft document
 * with clips and links, hand it to show, and then read the scene back through itemOf, trackInfo or
 * itemsOfKind. Later edits go through owner.change, which passes the edit a copy to alter, and
 * settle has to run before the scene is read again. Horizontal scene coordinates are milliseconds,
 * so positions and widths compare directly with timestamps and durations. Tracks appear both by
 * name and as the plain values 16 to 96 in steps of 16.
 */
#include "TimelineSceneTestSupport.h"

#include "Timeline/AudioClipItem.h"
#include "Timeline/ClipLinksSynchronizer.h"
#include "Timeline/FakeAudioClipItem.h"
#include "Timeline/LinkItem.h"
#include "Timeline/MarkerItem.h"
#include "Timeline/PlaceholderLineItem.h"
#include "Timeline/ResizeDecoration.h"
#include "Timeline/Sticky/StickyArea.h"
#include "Timeline/TapeIndicator.h"
#include "Timeline/TitleClipItem.h"
#include "Timeline/TrackHeaderItem.h"
#include "Timeline/VideoClipItem.h"

#include "Transition/Object.h"

#include "Project/Bundle.h"
#include "Project/DeserializeHolder.h"
#include "serialize/IDeserializer.h"
#include "serialize/ObjectStorage.h"

#include <QGraphicsLineItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QPointer>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>

namespace {

using Timeline::Clip;
using Header = TimelineScene::TrackHeaderItem;

// The tape that holds the item, and the item's level there.
struct Place
{
    // The defaults mean "on no tape": 0 is no track value, and level -1 lies below the lowest
    // level, 0, so a failed lookup cannot match a real timing.
    int track = 0;
    int level = -1;
};

// Asks the six tapes in turn and takes the first that contains the item. The answer comes from the
// tapes and not from the clip's timing, so a test can compare the two.
Place placeOf(TimelineScene& scene, QGraphicsItem* item)
{
    for (int track : {16, 32, 48, 64, 80, 96})
    {
        // The area is null as long as the scene has not made that tape, so it is checked before
        // use.
        StickyArea* const area = scene.trackInfo(static_cast<Timeline::TrackType>(track)).area;
        if (area && area->contains(item))
            return {track, area->itemPoint(item).level};
    }
    return {};
}

// Fixture with one project that uses all six tracks. The pointers to its clips serve as keys for
// itemOf and for the document's clips map.
class SceneBuild : public TimelineSceneTest
{
protected:
    // A video clip with its sound, photos, an overlay, linked sound, two titles and music.
    Timeline::Object const* showProject()
    {
        Timeline::Object* const document = draft();
        // The numbers after the track are start and duration: the photo fills 0 to 4000, and the
        // video follows without a gap from 4000 to 12000.
        first = place(*document, photo(QStringLiteral("Photo.jpg")), Timeline::VideoTrack, 0, 4000);
        Clip* const clip = video(8000, QStringLiteral("Clip.mp4"));
        second = place(*document, clip, Timeline::VideoTrack, 4000, 8000);
        clipSound = place(*document, sound(8000, QStringLiteral("Clip.mp4")), Timeline::VideoSoundTrack, 4000, 8000);
        // The linked clip comes first and its master second. The sound has the same start and
        // duration as the video it belongs to.
        link(*document, clipSound, second);
        overlay = place(*document, video(3000, QStringLiteral("Overlay.mp4")), Timeline::OverlayTrack, 1000, 3000);
        link(*document, overlay, first);
        voice = place(*document, sound(2000, QStringLiteral("Voice.wav")), Timeline::LinkedAudioTrack, 5000, 2000);
        link(*document, voice, second);
        heading = place(*document, title("<p>Heading</p>"), Timeline::TitleTrack, 500, 3000);
        link(*document, heading, first);
        // The last two arguments are the transition's length and the level. The subtitle runs from
        // 1500 to 4500 and overlaps the heading, 500 to 3500, so it needs level 1.
        subtitle = place(*document, title("<p>Subtitle</p>"), Timeline::TitleTrack, 1500, 3000, 0, 1);
        link(*document, subtitle, first);
        music = place(*document, sound(20000, QStringLiteral("Music.mp3")), Timeline::MusicTrack, 0, 12000);
        return show(document);
    }

    // These stay null until showProject has run, so only tests that call it can use them.
    Clip const* first = nullptr;
    Clip const* second = nullptr;
    Clip const* clipSound = nullptr;
    Clip const* overlay = nullptr;
    Clip const* voice = nullptr;
    Clip const* heading = nullptr;
    Clip const* subtitle = nullptr;
    Clip const* music = nullptr;
};

// A tape is made on the first request, together with its header and indicator; a second request
// must hand back the same tape.
TEST_F(SceneBuild, MakesEachTapeOnceWithItsHeaderAndIndicator)
{
    // This has to come before the getTape below, which makes the tape.
    EXPECT_EQ(scene->trackInfo(Timeline::VideoTrack).area, nullptr);
    StickyArea* const tape = scene->getTape(Timeline::VideoTrack);
    ASSERT_NE(tape, nullptr);
    // This is a copy of the entry, so it has to be taken after getTape; one taken earlier would
    // keep the null area.
    TimelineScene::TrackEngine const entry = scene->trackInfo(Timeline::VideoTrack);
    EXPECT_EQ(entry.area, tape);
    ASSERT_NE(entry.header, nullptr);
    ASSERT_NE(entry.indicator, nullptr);
    EXPECT_EQ(entry.header->scene(), scene);
    EXPECT_EQ(entry.indicator->scene(), scene);
    // The cast picks the items() of QGraphicsScene itself, whatever the derived class declares
    // under that name.
    int const items = static_cast<QGraphicsScene*>(scene)->items().size();
    EXPECT_EQ(scene->getTape(Timeline::VideoTrack), tape);
    // An unchanged count shows that the second call added no spare header or indicator either.
    EXPECT_EQ(static_cast<QGraphicsScene*>(scene)->items().size(), items);
}

// The values lie below, between and above the real tracks, some of them right next to one, such as
// 15 and 17 around 16. A rounded or masked value would be caught here.
TEST_F(SceneBuild, MakesNoTapeForAValueThatIsNoTrack)
{
    int const items = static_cast<QGraphicsScene*>(scene)->items().size();
    for (int value : {0, 1, 15, 17, 47, 100, 127})
        EXPECT_EQ(scene->getTape(static_cast<Timeline::TrackType>(value)), nullptr) << value;
    // A refused value must leave nothing behind in the scene, not even a header without a tape.
    EXPECT_EQ(static_cast<QGraphicsScene*>(scene)->items().size(), items);
}

// The tapes as a document arrives: their directions and heights, the headers that show.
TEST_F(SceneBuild, ShowsTheTapesOfADocument)
{
    // Showing a document makes all six tapes, even though this one holds no clips.
    show(draft());
    struct Row
    {
        int track;
        StickyArea::VerticalDirection direction;
        qreal headerHeight;
        // Header and indicator go together: both show or both are hidden.
        bool shownWhileEmpty;
    };
    // The overlay and title tapes, 32 and 80, grow upwards and the other four downwards. Only the
    // video and music tapes, 16 and 96, show while empty.
    Row const rows[] = {
        {16, StickyArea::Down, Header::VideoHeight, true},     {32, StickyArea::Up, Header::PipHeight, false},
        {48, StickyArea::Down, Header::NativeAudioHeight, false}, {64, StickyArea::Down, Header::AudioHeight, false},
        {80, StickyArea::Up, Header::TitleHeight, false},      {96, StickyArea::Down, Header::AudioHeight, true},
    };
    for (Row const& row : rows)
    {
        TimelineScene::TrackEngine const tape = scene->trackInfo(static_cast<Timeline::TrackType>(row.track));
        ASSERT_NE(tape.area, nullptr) << row.track;
        EXPECT_EQ(tape.area->verticalDirection(), row.direction) << row.track;
        EXPECT_EQ(tape.header->boundingRect().height(), row.headerHeight) << row.track;
        // Headers that show are as wide as the room the scene leaves them.
        if (row.shownWhileEmpty)
            EXPECT_EQ(tape.header->boundingRect().width(), Header::Width) << row.track;
        EXPECT_EQ(tape.header->isVisible(), row.shownWhileEmpty) << row.track;
        EXPECT_EQ(tape.indicator->isVisible(), row.shownWhileEmpty) << row.track;
    }
}

// Compares each item with the timing of its clip: the tape and level that hold it, its position
// and its width. The second clip, for example, must lie at x 4000 and be 8000 wide.
TEST_F(SceneBuild, PlacesEveryClipOnItsTapeAtItsTimeAndLevel)
{
    Timeline::Object const* const document = showProject();
    // One for each clip that showProject places; a clip added there changes this number.
    ASSERT_EQ(document->clips.size(), 8u);
    for (auto const& [clip, timing] : document->clips)
    {
        TimelineScene::ClipItem* const item = itemOf(clip);
        ASSERT_NE(item, nullptr) << nameOf(clip);
        Place const place = placeOf(*scene, item);
        EXPECT_EQ(place.track, timing.track) << nameOf(clip);
        EXPECT_EQ(place.level, timing.trackLevel) << nameOf(clip);
        EXPECT_EQ(item->scenePos().x(), timing.timestamp) << nameOf(clip);
        EXPECT_EQ(item->boundingRect().width(), timing.duration) << nameOf(clip);
        EXPECT_EQ(item->timing().track, timing.track);
    }
    // The level asked for in showProject must still be there after showing; otherwise the loop
    // above would have compared two wrong levels and passed.
    EXPECT_EQ(document->clips.at(subtitle).trackLevel, 1);
    // Tapes above y 0, the video tape from y 0, its sound docked under its clip.
    EXPECT_LT(itemOf(overlay)->sceneBoundingRect().bottom(), 0.5);
    // The title tape grows upwards, so the higher level has the smaller y.
    EXPECT_LT(itemOf(subtitle)->scenePos().y(), itemOf(heading)->scenePos().y());
    EXPECT_EQ(itemOf(first)->scenePos().y(), 0);
    // The docked sound may reach up to 4 units into the clip above it, but no further.
    EXPECT_GE(itemOf(clipSound)->scenePos().y(), itemOf(second)->sceneBoundingRect().bottom() - 4);
    EXPECT_GT(itemOf(music)->scenePos().y(), itemOf(voice)->scenePos().y());
}

// Heights depend on the kind of clip and not on its duration or level, so the heading stands for
// both titles.
TEST_F(SceneBuild, GivesEachKindOfClipItsHeight)
{
    showProject();
    std::map<Clip const*, int> const heights = {
        {first, 70}, {second, 70}, {overlay, 54}, {clipSound, 22}, {voice, 22}, {heading, 22}, {music, 22},
    };
    for (auto const& [clip, height] : heights)
        EXPECT_EQ(itemOf(clip)->boundingRect().height(), height) << nameOf(clip);
    // Equal heights do not tell the kinds apart: sounds and titles are both 22 high. The class of
    // the item does.
    EXPECT_NE(dynamic_cast<TimelineScene::VideoClipItem*>(itemOf(overlay)), nullptr);
    EXPECT_NE(dynamic_cast<TimelineScene::AudioClipItem*>(itemOf(clipSound)), nullptr);
    EXPECT_NE(dynamic_cast<TimelineScene::TitleClipItem*>(itemOf(heading)), nullptr);
}

// A project read from its file, with clips on several levels and linked to video clips: every
// clip on its level, every link shown at its clip.
TEST_F(SceneBuild, ShowsALoadedProjectWithItsLevelsAndLinks)
{
    Timeline::Object written;
    Clip* const base = video(20000, QStringLiteral("Base.mp4"));
    Clip* const other = video(10000, QStringLiteral("Other.mp4"));
    place(written, base, Timeline::VideoTrack, 0, 20000);
    place(written, other, Timeline::VideoTrack, 20000, 10000);
    std::vector<Clip*> layered;
    // The titles start at 1000, 1500 and 2000 and last 6000, and the insets start at 21000, 21300
    // and 21600 and last 5000. The clips of each kind overlap one another, so they need three
    // levels.
    for (int level = 0; level < 3; ++level)
    {
        Clip* const heading = title("<p>Level " + std::to_string(level) + "</p>");
        place(written, heading, Timeline::TitleTrack, 1000 + 500 * level, 6000, 0, level);
        link(written, heading, base);
        layered.push_back(heading);
        Clip* const inset = video(5000, QStringLiteral("Inset %1.mp4").arg(level));
        place(written, inset, Timeline::OverlayTrack, 21000 + 300 * level, 5000, 0, level);
        link(written, inset, other);
        layered.push_back(inset);
    }
    // The two pieces of music run from 0 to 15000 and from 2000 to 17000, so they overlap and take
    // two levels.
    for (int level = 0; level < 2; ++level)
        layered.push_back(const_cast<Clip*>(place(written, sound(15000, QStringLiteral("Music %1").arg(level)),
                                                  Timeline::MusicTrack, 2000 * level, 15000, 0, level)));
    QTemporaryDir folder;
    QString const path = folder.filePath(QStringLiteral("levels.pelproj"));
    ASSERT_TRUE(State::WriteBundle(path, &written));
    // The file now holds the project, so the written clips can go. The overlay is deleted first
    // because its pointer is read from the clip. From here on the pointers to these clips, and the
    // keys in the written document, must not be followed.
    for (auto const& entry : written.clips)
    {
        delete entry.first->overlay;
        delete entry.first;
    }

    // The storage stands outside the block below because it has to outlive the holder and the
    // loaded document.
    Serialize::ObjectStorage storage;
    Serialize::ISerializable* root = nullptr;
    {
        // The holder lives only for the read and is gone before the document is shown.
        State::DeserializeHolder holder(path, storage);
        static_cast<Serialize::IDeserializer&>(holder) & root;
    }
    // A read that leaves the root null, or gives an object of another type, ends in null here and
    // stops the test.
    auto* const loaded = dynamic_cast<Timeline::Object*>(root);
    ASSERT_NE(loaded, nullptr);
    Timeline::Object const* const document = show(loaded);
    // Two base clips, three titles, three insets and two pieces of music.
    ASSERT_EQ(document->clips.size(), 10u);

    // Collects the levels found in the scene. A track without clips yields an empty set and fails
    // the comparisons below.
    std::map<int, std::set<int>> levelsByTrack;
    for (auto const& [clip, timing] : document->clips)
    {
        TimelineScene::ClipItem* const item = itemOf(clip);
        ASSERT_NE(item, nullptr);
        Place const place = placeOf(*scene, item);
        EXPECT_EQ(place.track, timing.track);
        EXPECT_EQ(place.level, timing.trackLevel);
        EXPECT_EQ(item->scenePos().x(), timing.timestamp);
        levelsByTrack[timing.track].insert(place.level);
    }
    EXPECT_EQ(levelsByTrack[Timeline::TitleTrack], (std::set<int>{0, 1, 2}));
    EXPECT_EQ(levelsByTrack[Timeline::OverlayTrack], (std::set<int>{0, 1, 2}));
    EXPECT_EQ(levelsByTrack[Timeline::MusicTrack], (std::set<int>{0, 1}));

    QList<TimelineScene::LinkItem*> const links = itemsOfKind<TimelineScene::LinkItem>();
    EXPECT_EQ(links.size(), static_cast<int>(document->links.size()));
    // A mark is matched to its link by the left edge of the linked clip. The six linked clips all
    // start at different times, so one mark cannot stand in for two links.
    for (auto const& [slave, link] : document->links)
    {
        qreal const left = itemOf(slave)->sceneBoundingRect().left();
        bool const marked = std::any_of(links.cbegin(), links.cend(), [left](TimelineScene::LinkItem* mark) {
            return std::abs(mark->scenePos().x() - left) < 0.5;
        });
        EXPECT_TRUE(marked) << nameOf(slave);
    }
    // The names live in the storage of the read.
    close(document);
}

// The scene is its view's child: a view that goes while the scene shows a document takes the
// scene, its items, link marks and handles with it.
TEST_F(SceneBuild, GoesWithItsViewWhileShowingADocument)
{
    Timeline::Object const* const document = showProject();
    // A second view and scene show the same document beside those of the fixture, so that one pair
    // can go while the other stays.
    auto* const otherView = new TimelineGraphicsView;
    otherView->resize(640, 360);
    otherView->show();
    // The QPointer turns null when the scene is destroyed, which makes the deletion visible below.
    QPointer<TimelineScene> const other(new TimelineScene(otherView));
    otherView->setScene(other);
    other->setLeftHeaderSpace(static_cast<int>(Header::Width));
    other->setTimeline(document);
    settle();
    auto* const decoration = [&other]() -> TimelineScene::ResizeDecoration* {
        for (QGraphicsItem* item : static_cast<QGraphicsScene*>(other.data())->items())
        {
            if (auto* const found = dynamic_cast<TimelineScene::ResizeDecoration*>(item))
                return found;
        }
        return nullptr;
    }();
    ASSERT_NE(decoration, nullptr);
    // Puts the resize handles on the second clip, so that the view goes while they are in use.
    for (QGraphicsItem* item : static_cast<QGraphicsScene*>(other.data())->items())
    {
        if (auto* const clip = dynamic_cast<TimelineScene::ClipItem*>(item); clip && clip->clip == second)
            decoration->enableResize(clip);
    }
    // Makes sure that the scene is well filled; the deletion of a nearly empty one would prove
    // little.
    EXPECT_GT(static_cast<QGraphicsScene*>(other.data())->items().size(), 20);
    delete otherView;
    EXPECT_EQ(other, nullptr);
    settle();
    // The scene of the test still shows the document.
    EXPECT_NE(itemOf(second), nullptr);
}

// Every link of the document shows as a link mark from the linked clip to its master.
TEST_F(SceneBuild, ShowsTheLinksOfTheDocument)
{
    Timeline::Object const* const document = showProject();
    QList<TimelineScene::LinkItem*> const links = itemsOfKind<TimelineScene::LinkItem>();
    EXPECT_EQ(links.size(), static_cast<int>(document->links.size()));
    for (TimelineScene::LinkItem* link : links)
    {
        EXPECT_TRUE(link->isVisible());
        // Below the default of 0, but above the tape delimiters, which lie at -10.
        EXPECT_EQ(link->zValue(), -5);
        EXPECT_GT(link->boundingRect().height(), 0);
    }
}

// The items around the clips, told apart by their kind and whether they keep their pixel size,
// stack in their order.
TEST_F(SceneBuild, StacksTheStaticItemsInTheirOrder)
{
    show(draft());
    struct Row
    {
        char const* name;
        int type;
        // Whether the item ignores the view's transformations. The header background and the
        // rubber band are both plain rectangles, and only this tells them apart.
        bool pixelSized;
        qreal z;
    };
    Row const rows[] = {
        {"header background", QGraphicsRectItem::Type, true, 500},
        {"rubber band", QGraphicsRectItem::Type, false, 100},
        {"delimiter line", QGraphicsLineItem::Type, true, 700},
        {"invitation", QGraphicsPixmapItem::Type, true, 200},
    };
    for (Row const& row : rows)
    {
        int found = 0;
        for (QGraphicsItem* item : static_cast<QGraphicsScene*>(scene)->items())
        {
            bool const pixelSized = item->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations);
            // Hidden pixmaps are handles. The invitation is visible here because the document is
            // empty, so it is not left out with them.
            bool const handle = item->type() == QGraphicsPixmapItem::Type && !item->isVisible();
            if (item->type() != row.type || pixelSized != row.pixelSized || handle
                || dynamic_cast<TimelineScene::PlaceholderLineItem*>(item))
                continue;
            ++found;
            EXPECT_EQ(item->zValue(), row.z) << row.name;
        }
        // Without the count, a row that matched no item at all would pass.
        EXPECT_EQ(found, 1) << row.name;
    }
    // The argument is a null pointer that only carries the item type; it is never followed.
    auto const zOf = [this](auto* kind) {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        std::vector<qreal> values;
        for (Kind* item : itemsOfKind<Kind>())
            values.push_back(item->zValue());
        return values;
    };
    // Comparing whole lists checks the number of items as well as their z values: here exactly one
    // marker, at 400, under the header background at 500.
    EXPECT_EQ(zOf(static_cast<TimelineScene::MarkerItem*>(nullptr)), std::vector<qreal>{400});
    EXPECT_EQ(zOf(static_cast<TimelineScene::PlaceholderLineItem*>(nullptr)), std::vector<qreal>{300});
    EXPECT_EQ(zOf(static_cast<TimelineScene::TrackHeaderItem*>(nullptr)), std::vector<qreal>(6, 600));
    // Each tape's delimiter, and each header's own.
    EXPECT_EQ(zOf(static_cast<TimelineScene::TapeIndicator*>(nullptr)), std::vector<qreal>(12, -10));
}

// The overlay and title headers show once there is video; the linked sound's header only while
// its tape holds clips; the video sound's never.
TEST_F(SceneBuild, ShowsHeadersAsTheirTapesFillAndEmpty)
{
    Timeline::Object const* const document = show(draft());
    // Lists the tracks in ascending order, as it tries them, so the expected lists must be
    // ascending too.
    auto const shownTracks = [this] {
        std::vector<int> tracks;
        for (int track : {16, 32, 48, 64, 80, 96})
        {
            if (scene->trackInfo(static_cast<Timeline::TrackType>(track)).header->isVisible())
                tracks.push_back(track);
        }
        return tracks;
    };
    EXPECT_EQ(shownTracks(), (std::vector<int>{16, 96}));

    Clip* const clip = video(6000, QStringLiteral("Clip.mp4"));
    Clip* const voice = sound(2000, QStringLiteral("Voice.wav"));
    owner.change(document, [&](Timeline::Object& copy) {
        place(copy, clip, Timeline::VideoTrack, 0, 6000);
        place(copy, voice, Timeline::LinkedAudioTrack, 1000, 2000);
        link(copy, voice, clip);
        // The clips point back to the shown document and not to the copy that the edit receives.
        clip->timeline = voice->timeline = document;
    });
    settle();
    // The overlay and title headers, 32 and 80, show although their tapes are still empty: the
    // video clip alone brings them up.
    EXPECT_EQ(shownTracks(), (std::vector<int>{16, 32, 64, 80, 96}));

    owner.change(document, [&](Timeline::Object& copy) {
        copy.removeClip(voice);
        // The links are keyed by the linked clip, so the entry of the voice goes along with the
        // clip.
        copy.links.erase(voice);
    });
    settle();
    EXPECT_EQ(shownTracks(), (std::vector<int>{16, 32, 80, 96}));
}

// A header lights up under the mouse while its track holds a clip: after each change, whether
// clips came, went or only changed tracks.
TEST_F(SceneBuild, LightsTheHeadersOfTheTracksInUseAfterEachChange)
{
    Timeline::Object* const document = draft();
    place(*document, photo(), Timeline::VideoTrack, 0, 4000);
    Clip const* const moved = place(*document, photo(), Timeline::VideoTrack, 4000, 4000);
    Timeline::Object const* const shown = show(document);
    Clip* const music = sound(6000, QStringLiteral("Music.mp3"));
    // Paints each header off screen as if the mouse were over it and looks for a lit background.
    // Track 48 is left out, since its header never shows.
    auto const litTracks = [this] {
        std::vector<int> tracks;
        for (int track : {16, 32, 64, 80, 96})
        {
            Header* const header = scene->trackInfo(static_cast<Timeline::TrackType>(track)).header;
            QImage picture(header->boundingRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
            // The picture starts fully transparent, so any alpha found later was painted by the
            // header.
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            // Moves the top left of the header's rectangle to pixel 0, 0, wherever the rectangle
            // lies in the item's coordinates.
            painter.translate(-header->boundingRect().topLeft());
            QStyleOptionGraphicsItem option;
            option.state |= QStyle::State_MouseOver;
            header->paint(&painter, &option, nullptr);
            painter.end();
            // One pixel inside the corner is enough: it stays transparent unless the background is
            // filled.
            if (qAlpha(picture.pixel(1, 1)) != 0)
                tracks.push_back(track);
        }
        return tracks;
    };
    EXPECT_EQ(litTracks(), (std::vector<int>{16}));

    // The steps build on one another: each edit starts from the document the previous one left, so
    // their order matters.
    struct Step
    {
        char const* name;
        std::function<void(Timeline::Object&)> edit;
        std::vector<int> lit;
    } const steps[] = {
        {"a photo goes to the overlay track",
         [&](Timeline::Object& copy) {
             copy.clips.at(moved).track = Timeline::OverlayTrack;
             copy.clips.at(moved).timestamp = 1000;
         },
         {16, 32}},
        {"the overlay moves along its track", [&](Timeline::Object& copy) { copy.clips.at(moved).timestamp = 2000; },
         {16, 32}},
        {"the overlay goes back to the video track",
         [&](Timeline::Object& copy) {
             // The photo returns to its old place after the first one. With nothing left on the
             // overlay track, header 32 must go dark again.
             copy.clips.at(moved).track = Timeline::VideoTrack;
             copy.clips.at(moved).timestamp = 4000;
         },
         {16}},
        {"music arrives", [&](Timeline::Object& copy) { place(copy, music, Timeline::MusicTrack, 0, 6000); },
         {16, 96}},
        {"the music leaves", [&](Timeline::Object& copy) { copy.removeClip(music); }, {16}},
    };
    for (Step const& step : steps)
    {
        owner.change(shown, step.edit);
        settle();
        EXPECT_EQ(litTracks(), step.lit) << step.name;
    }
}

// The invitation shows while there are no clips and hides once the first one arrives.
TEST_F(SceneBuild, InvitesToAddMediaWhileTheDocumentIsEmpty)
{
    Timeline::Object const* const document = show(draft());
    QGraphicsPixmapItem* invitation = nullptr;
    for (auto* item : itemsOfKind<QGraphicsPixmapItem>())
    {
        // The resize handles are pixmaps too, so the invitation is picked out by its z value.
        if (item->zValue() == 200)
            invitation = item;
    }
    ASSERT_NE(invitation, nullptr);
    EXPECT_TRUE(invitation->isVisible());
    EXPECT_FALSE(invitation->pixmap().isNull());
    // Indented from the left of the clips' part of the view and from the video header's top.
    QPoint const corner = viewPoint(invitation->scenePos());
    QPoint const clipsCorner = viewPoint(QPointF(scene->visibleClipsArea().left(),
                                                 scene->trackInfo(Timeline::VideoTrack).header->scenePos().y()));
    // Compared in view pixels, with the same indent to the right and downwards.
    EXPECT_EQ(corner - clipsCorner, QPoint(view->invitationIndent(), view->invitationIndent()));

    Clip* const clip = photo(QStringLiteral("Photo.jpg"));
    owner.change(document, [&](Timeline::Object& copy) {
        place(copy, clip, Timeline::VideoTrack, 0, 4000);
        clip->timeline = document;
    });
    settle();
    EXPECT_FALSE(invitation->isVisible());
}

// One pixel shows `scale` milliseconds; the scene reaches from the headers' room before time 0
// to the free room after the longest tape.
TEST_F(SceneBuild, ScalesTimeAndSizesTheSceneToTheContent)
{
    Timeline::Object* const document = draft();
    Clip const* const clip = place(*document, video(10000, QStringLiteral("Clip.mp4")), Timeline::VideoTrack, 0, 10000);
    show(document);
    // The room before time 0 is counted in pixels: the header's width plus the padding at the
    // beginning.
    int const headerPixels = static_cast<int>(Header::Width) + view->sceneBeginPadding();
    EXPECT_EQ(scene->sceneRect().left(), -headerPixels);
    // At scale 1 a pixel is one millisecond, so the width is the header room, the 10000 of the
    // clip and 500 free pixels after it.
    EXPECT_EQ(scene->sceneRect().width(), headerPixels + 10000 + 500);

    scene->setScaleFactor(2.0);
    QRectF const onScreen = view->mapFromScene(itemOf(clip)->sceneBoundingRect()).boundingRect();
    // At two milliseconds to a pixel, 10000 take 5000 pixels. The tolerance of 1 allows for the
    // rounding to whole view pixels.
    EXPECT_NEAR(onScreen.width(), 5000, 1);
    // The header room and the free room keep their size in pixels, so in scene units both double:
    // the free 500 become 1000.
    EXPECT_EQ(scene->sceneRect().left(), -headerPixels * 2);
    EXPECT_EQ(scene->sceneRect().width(), headerPixels * 2 + 10000 + 1000);
    // A zoom that is no zoom changes nothing.
    for (double scale : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")})
    {
        scene->setScaleFactor(scale);
        // The view must keep the 0.5 from the scale of 2 set above.
        EXPECT_EQ(view->transform().m11(), 0.5) << scale;
    }
}

// The first clip of the video track, and every clip off it, starts clear of transitions; a
// later one where the previous clip's transition ends, and so does its sound.
TEST_F(SceneBuild, LeavesTheStartOfAClipToThePreviousTransition)
{
    Timeline::Object* const document = draft();
    Clip* const opening = photo(QStringLiteral("Opening.jpg"));
    opening->transition = new Transition::Object;
    // The opening ends at 5000 with a transition of 1200, so the next clip starts at 5000 - 1200 =
    // 3800, under the transition.
    place(*document, opening, Timeline::VideoTrack, 0, 5000, 1200);
    Clip const* const next = place(*document, video(6000, QStringLiteral("Next.mp4")), Timeline::VideoTrack, 3800, 6000);
    Clip const* const nextSound = place(*document, sound(6000), Timeline::VideoSoundTrack, 3800, 6000);
    link(*document, nextSound, next);
    // Clips after them, so that neither is the last of its tape.
    Clip const* const last = place(*document, video(4000, QStringLiteral("Last.mp4")), Timeline::VideoTrack, 9800, 4000);
    link(*document, place(*document, sound(4000), Timeline::VideoSoundTrack, 9800, 4000), last);
    Clip const* const music = place(*document, sound(9000), Timeline::MusicTrack, 0, 9000);
    show(document);
    EXPECT_EQ(itemOf(opening)->leftShift(), 0);
    // The shift is the length of the previous clip's transition. It lies within the item, whose
    // own position stays at the timestamp, 3800.
    EXPECT_EQ(itemOf(next)->leftShift(), 1200);
    EXPECT_EQ(itemOf(nextSound)->leftShift(), 1200);
    // The clip before this one has no transition, so there is nothing to leave clear.
    EXPECT_EQ(itemOf(last)->leftShift(), 0);
    EXPECT_EQ(itemOf(music)->leftShift(), 0);
    EXPECT_EQ(itemOf(next)->scenePos().x(), 3800);
    EXPECT_EQ(itemOf(last)->scenePos().x(), 9800);
    // The shifted start does not catch the mouse.
    EXPECT_FALSE(itemOf(next)->shape().contains(QPointF(600, 10)));
    // The shape is in the item's own coordinates: 600 lies inside the shifted 1200 and 1300 just
    // past it.
    EXPECT_TRUE(itemOf(next)->shape().contains(QPointF(1300, 10)));

    // A longer transition that the opening grows by as much leaves the next clip's timing as it
    // was, and shifts its start and its sound's further.
    owner.change(document, [opening](Timeline::Object& copy) {
        // The opening now ends at 5500 with a transition of 1700, and 5500 - 1700 is still 3800.
        copy.clips.at(opening).duration += 500;
        copy.clips.at(opening).transitionDuration += 500;
    });
    settle();
    // The shifts below only mean something if the timing did not move, so the test stops here if
    // it did.
    ASSERT_EQ(document->clips.at(next).timestamp, 3800);
    EXPECT_EQ(itemOf(next)->leftShift(), 1700);
    EXPECT_EQ(itemOf(nextSound)->leftShift(), 1700);
    EXPECT_EQ(itemOf(last)->leftShift(), 0);
    EXPECT_EQ(itemOf(next)->scenePos().x(), 3800);

    // An item moved off its place, as a drag moves it, goes back at the next change of the
    // document, whatever else the change touches.
    itemOf(last)->setPos(12000, itemOf(last)->pos().y());
    // Only the music changes, yet the last clip's item must return from 12000 to 9800.
    owner.change(document, [music](Timeline::Object& copy) { copy.clips.at(music).timestamp += 1000; });
    settle();
    EXPECT_EQ(itemOf(last)->scenePos().x(), document->clips.at(last).timestamp);
    EXPECT_EQ(itemOf(music)->scenePos().x(), document->clips.at(music).timestamp);
}

} // namespace
