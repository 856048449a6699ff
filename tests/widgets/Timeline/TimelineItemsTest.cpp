/*
 * Checks what clip items show, such as tool tips, marks, colours and names, and what a recording's
 * placeholder refuses. A test fills a draft document, places clips on tracks, shows it and looks
 * up the item made for a clip to read its state. Tool tips are mostly compared as the text a
 * QTextDocument renders from them, so expectations hold plain words and not markup. Marks are
 * child items of a clip's item, found by their dynamic type. Tests that go through rows or names
 * detach the timeline at the end of each pass, before the next document is shown.
 */
#include "TimelineSceneTestSupport.h"

#include "Timeline/EffectsIndicator.h"
#include "Timeline/FakeAudioClipItem.h"
#include "Timeline/IndicationItem.h"
#include "Timeline/ResizeDecoration.h"
#include "Timeline/Sticky/StickyArea.h"
#include "Timeline/TransitionItem.h"

#include "Effect/Object.h"
#include "Title/Item.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include <QGraphicsPixmapItem>
#include <QTextDocument>
#include <QUrl>

namespace {

using Timeline::Clip;

// Renders rich text and notes every resource that the text asks for.
class ResourceWatch : public QTextDocument
{
public:
    // Images are asked for when the document is laid out, not when it is parsed, so size() is
    // called to force the layout. Without it a text that names an image could leave the list
    // empty.
    explicit ResourceWatch(QString const& html)
    {
        setHtml(html);
        size();
    }

    // Filled while the constructor body runs: the list is already built by then and the override
    // below is already in effect.
    QList<QUrl> requested;

protected:
    // The base version is not called, so a request is noted but no file is opened for it.
    QVariant loadResource(int, QUrl const& name) override
    {
        requested.append(name);
        return QVariant();
    }
};

// The tool tip that Qt shows for the text: markup is shown as it is, nothing it names is loaded.
void expectShownAsText(QString const& toolTip, QString const& text, char const* where)
{
    // Qt renders a tool tip as rich text only if this guess says so. The document below parses its
    // input as HTML in either case, so it stands for what the user sees only when the guess is
    // true.
    EXPECT_TRUE(Qt::mightBeRichText(toolTip)) << where;
    ResourceWatch const shown(toolTip);
    EXPECT_TRUE(shown.requested.isEmpty()) << where << ": " << shown.requested.value(0).toString().toStdString();
    EXPECT_TRUE(shown.toPlainText().contains(text)) << where << ": " << shown.toPlainText().toStdString();
}

// What a tool tip reads as.
QString shownText(QString const& toolTip)
{
    // Entities are decoded and line breaks become newlines: "&lt;b&gt;" reads as "<b>".
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

// The first direct child of the given type, hidden ones included, or null when there is none.
// Grandchildren are not searched.
template <class Child>
Child* childOf(QGraphicsItem* item)
{
    for (QGraphicsItem* child : item->childItems())
    {
        if (auto* const typed = dynamic_cast<Child*>(child))
            return typed;
    }
    return nullptr;
}

// Hidden indications are returned too; shownToolTips leaves them out.
QList<TimelineScene::ClipItem::IndicationItem*> indicationsOf(QGraphicsItem* item)
{
    QList<TimelineScene::ClipItem::IndicationItem*> found;
    for (QGraphicsItem* child : item->childItems())
    {
        if (auto* const indication = dynamic_cast<TimelineScene::ClipItem::IndicationItem*>(child))
            found.append(indication);
    }
    return found;
}

// isVisible is also false for a child of a hidden item, so the clip's item itself must be visible
// for its marks to count.
QStringList shownToolTips(QList<TimelineScene::ClipItem::IndicationItem*> const& indications)
{
    QStringList texts;
    for (auto* indication : indications)
    {
        if (indication->isVisible())
            texts.append(shownText(indication->toolTip()));
    }
    return texts;
}

using TimelineItems = TimelineSceneTest;

// Names, title texts, transition descriptions and effect names come from project files: the
// tool tips that show them show their text and load nothing that markup in them names.
TEST_F(TimelineItems, ShowsTextFromProjectsAsTextInToolTips)
{
    // The names cover an image with and without quotes, a style sheet import, inline markup with a
    // bare ampersand, and text that already holds entities. The last must appear with its "&lt;"
    // intact, so decoding it once too often fails the test.
    QString const hostileNames[] = {
        QStringLiteral("<img src=/dev/zero>"),
        QStringLiteral("<img src=\"file:///etc/passwd\" width=10>"),
        QStringLiteral("<style>@import url(/etc/passwd);</style>Holiday"),
        QStringLiteral("<b>Bold</b> & <a href=\"x\">linked</a>"),
        QStringLiteral("&lt;already escaped&gt;"),
    };
    for (QString const& name : hostileNames)
    {
        Timeline::Object* const document = draft();
        Clip* const clip = video(6000, name);
        auto* const transition = new Transition::Object;
        transition->description = name.toStdString();
        clip->transition = transition;
        clip->effects = {effect(7, 7, name.toStdString())};
        // The clip ends at 6000 and the next one starts at 4500, so they overlap by the 1500 given
        // for the transition.
        place(*document, clip, Timeline::VideoTrack, 0, 6000, 1500);
        place(*document, video(6000), Timeline::VideoTrack, 4500, 6000);
        Clip const* const music = place(*document, sound(4000, name), Timeline::MusicTrack, 0, 4000);
        // The name comes first and a known paragraph last, so the display name can be checked by
        // its ending whatever the name's own markup turns into.
        Clip const* const heading = place(*document, title(name.toStdString() + "<p>Heading</p>"), Timeline::TitleTrack, 0, 3000);
        show(document);
        std::string const where = name.toStdString();

        TimelineScene::ClipItem* const item = itemOf(clip);
        ASSERT_NE(item, nullptr);
        expectShownAsText(toolTipAt(item->sceneBoundingRect().center()), name, (where + " (video clip)").c_str());
        expectShownAsText(toolTipAt(itemOf(music)->sceneBoundingRect().center()), name, (where + " (sound)").c_str());
        auto* const transitionItem = childOf<TimelineScene::TransitionItem>(item);
        ASSERT_NE(transitionItem, nullptr);
        expectShownAsText(transitionItem->toolTip(), name, (where + " (transition)").c_str());
        auto* const effects = childOf<TimelineScene::EffectsIndicator>(item);
        ASSERT_NE(effects, nullptr);
        // The effects' names are elided to their tool tip's width.
        expectShownAsText(effects->toolTip(), name.left(20), (where + " (effects)").c_str());
        // A title shows the text of its markup, never the markup.
        itemOf(heading)->updateContent();
        EXPECT_FALSE(itemOf(heading)->displayName().contains(QLatin1String("<p>"))) << where;
        EXPECT_TRUE(itemOf(heading)->displayName().endsWith(QStringLiteral("Heading"))) << where;
        ResourceWatch const titleTip(toolTipAt(itemOf(heading)->sceneBoundingRect().center()));
        EXPECT_TRUE(titleTip.requested.isEmpty()) << where;
        // The scene lets go of this document before the next pass shows another.
        scene->setTimeline(nullptr);
    }
}

TEST_F(TimelineItems, ElidesLongNamesInToolTips)
{
    QString const longName(2000, QLatin1Char('m'));
    Timeline::Object* const document = draft();
    Clip const* const clip = place(*document, video(5000, longName), Timeline::VideoTrack, 0, 5000);
    show(document);
    QString const shown = shownText(toolTipAt(itemOf(clip)->sceneBoundingRect().center()));
    // The name alone has 2000 characters, so a short result proves the cut. The duration at the
    // end shows that only the name was shortened and not the tool tip as a whole.
    EXPECT_LT(shown.size(), 400);
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("00:00:05.000")));
}

// Tool tips are made when the pointer rests on a clip: they show the clip as it is then.
TEST_F(TimelineItems, ToolTipsShowTheClipAsItIsWhenAsked)
{
    Timeline::Object* const draftDocument = draft();
    Clip const* const clip = place(*draftDocument, video(20000, QStringLiteral("Harbour.mp4")), Timeline::VideoTrack, 0, 5000);
    Timeline::Object const* const document = show(draftDocument);
    // The item is looked up on each call, so no item pointer is held across the change below.
    auto const shownAtClip = [&] { return shownText(toolTipAt(itemOf(clip)->sceneBoundingRect().center())); };
    EXPECT_EQ(shownAtClip(), QStringLiteral("Harbour.mp4\n00:00:05.000"));
    // The change is made in a copy of the document, in which the same clip pointer is still the
    // key to its timing. The item is read only after settle.
    owner.change(document, [clip](Timeline::Object& copy) { copy.clips.at(clip).duration = 8000; });
    settle();
    EXPECT_EQ(shownAtClip(), QStringLiteral("Harbour.mp4\n00:00:08.000"));
    // The only clip now ends at 8000, so 12000 lies beyond it at the same height.
    EXPECT_TRUE(toolTipAt(QPointF(12000, itemOf(clip)->sceneBoundingRect().center().y())).isEmpty())
        << "no tool tip past the last clip";
}

// Speed is the clip's own source length over its timing's; a clip without a source length plays
// at normal speed and shows no mark.
TEST_F(TimelineItems, MarksClipsThatPlayAtAnotherSpeed)
{
    struct Row
    {
        long long clipSource;
        long long timingSource;
        QStringList toolTips;
    };
    // 8000 over 16000 gives 0.50 and 8000 over 4000 gives 2.00. Equal lengths mean normal speed,
    // and a zero on either side gives no mark, so neither a division by zero nor a speed of 0.00
    // may show.
    Row const rows[] = {
        {8000, 8000, {}},
        {8000, 16000, {QStringLiteral("Speed: 0.50")}},
        {8000, 4000, {QStringLiteral("Speed: 2.00")}},
        {0, 8000, {}},
        {8000, 0, {}},
    };
    for (Row const& row : rows)
    {
        Timeline::Object* const document = draft();
        Clip* const clip = video(row.clipSource);
        place(*document, clip, Timeline::VideoTrack, 0, 4000);
        document->clips.at(clip).sourceDuration = row.timingSource;
        show(document);
        TimelineScene::ClipItem* const item = itemOf(clip);
        item->setTiming(document->clips.at(clip));
        // The row's source length is written into a copy of the item's own timing, so the item
        // ends up with exactly that value while the rest of its timing stays as it was.
        Timeline::ClipTiming forced = item->timing();
        forced.sourceDuration = row.timingSource;
        item->setTiming(forced);
        EXPECT_EQ(shownToolTips(indicationsOf(item)), row.toolTips) << row.clipSource << "/" << row.timingSource;
        scene->setTimeline(nullptr);
    }
}

// A zoom places a clip's transition and marks, which are measured in pixels, where a full
// update of the clip puts them.
TEST_F(TimelineItems, ZoomPlacesTransitionsAndMarksAsAnUpdateDoes)
{
    Timeline::Object* const document = draft();
    Clip* const clip = video(16000);
    clip->transition = new Transition::Object;
    clip->effects = {effect(7, 7, "effect_blur")};
    place(*document, clip, Timeline::VideoTrack, 0, 8000, 1500);
    place(*document, video(6000), Timeline::VideoTrack, 6500, 6000);
    show(document);
    TimelineScene::ClipItem* const item = itemOf(clip);
    // Twice the clip's 16000 makes the speed 16000 / 32000 = 0.5, which brings up the speed mark
    // as the third child to compare.
    Timeline::ClipTiming slower = item->timing();
    slower.sourceDuration = 2 * clip->sourceDuration;
    item->setTiming(slower);
    // The rectangles come in the order of childItems, so two results are equal only if the same
    // children are visible in the same order and places.
    auto const shownChildren = [item] {
        std::vector<QRectF> rects;
        for (QGraphicsItem* child : item->childItems())
        {
            if (child->isVisible())
                rects.push_back(child->sceneBoundingRect());
        }
        return rects;
    };
    // Without this count, two empty lists would compare as equal and the loop would prove nothing.
    ASSERT_EQ(shownChildren().size(), 3u) << "the transition, the effects mark and the speed mark";
    // The scale goes up and down between passes, so each zoom starts from a layout made for a
    // different scale. The rectangles are taken first after the zoom alone and then again after a
    // full update.
    for (double const scale : {5.0, 40.0, 2.5, 100.0})
    {
        scene->setScaleFactor(scale);
        std::vector<QRectF> const zoomed = shownChildren();
        item->updateContent();
        EXPECT_EQ(zoomed, shownChildren()) << scale << " ms a pixel";
    }
}

TEST_F(TimelineItems, MarksStabilizedClipsAndLostCopies)
{
    // The files and rows below hold pointers to these strings, which therefore have to outlive the
    // loop.
    Types::String const original(QStringLiteral("/videos/walk.mp4"));
    Types::String const copy(QStringLiteral("/cache/walk-stable.mp4"));
    Types::String const empty;
    Media::File playingCopy;
    playingCopy.path = &copy;
    Media::File playingOriginal;
    playingOriginal.path = &original;
    struct Row
    {
        Media::File const* file;
        Types::String const* stabilized;
        QStringList toolTips;
    };
    // A file whose path is the stabilized one gets the first mark, and a file with another path
    // gets the warning that the copy is missing. An empty or null stabilized path, or a clip
    // without a file, gets no mark.
    Row const rows[] = {
        {&playingCopy, &copy, {QStringLiteral("Stabilized file")}},
        {&playingOriginal, &copy,
         {QStringLiteral("Stabilized copy missing. Apply stabilization again to remove camera shake.")}},
        {&playingOriginal, &empty, {}},
        {&playingOriginal, nullptr, {}},
        {nullptr, &copy, {}},
    };
    for (Row const& row : rows)
    {
        Timeline::Object* const document = draft();
        Clip* const clip = video(4000);
        clip->file = row.file;
        clip->pathStabilized = row.stabilized;
        place(*document, clip, Timeline::VideoTrack, 0, 4000);
        show(document);
        EXPECT_EQ(shownToolTips(indicationsOf(itemOf(clip))), row.toolTips)
            << (row.stabilized ? row.stabilized->toStdString() : "no copy");
        scene->setTimeline(nullptr);
    }
}

// The effects mark leaves out the picture-in-picture kinds, which the overlay track shows; its
// tool tip names the effects in at most 400 pixels.
TEST_F(TimelineItems, MarksClipsWithEffects)
{
    Timeline::Object* const document = draft();
    Clip* const pictureInPicture = video(4000);
    pictureInPicture->effects = {effect(12, 32769, "effect_pip")};
    Clip* const many = video(4000);
    // Thirty names of 32 or 33 characters make a list of over a thousand characters, far more than
    // fits in 400 pixels, so the tool tip has to be elided.
    for (unsigned kind = 1; kind <= 30; ++kind)
        many->effects.push_back(effect(100 + kind, 100 + kind, "effect_with_a_rather_long_name_" + std::to_string(kind)));
    place(*document, pictureInPicture, Timeline::VideoTrack, 0, 4000);
    place(*document, many, Timeline::VideoTrack, 4000, 4000);
    show(document);
    // This clip has the mark as a child as well, only hidden, and childOf finds hidden children.
    EXPECT_FALSE(childOf<TimelineScene::EffectsIndicator>(itemOf(pictureInPicture))->isVisible());
    auto* const indicator = childOf<TimelineScene::EffectsIndicator>(itemOf(many));
    EXPECT_TRUE(indicator->isVisible());
    QString const names = shownText(indicator->toolTip());
    EXPECT_TRUE(names.startsWith(QStringLiteral("effect_with_a_rather_long_name_1, ")));
    EXPECT_TRUE(names.endsWith(QChar(0x2026)));
    // The width is measured with the application's default font, so the limit holds for the text
    // as drawn in that font.
    EXPECT_LE(QFontMetrics(QFont()).horizontalAdvance(names), 400);
}

// Edits a clip of a document the way a clip tool does.
class ClipEditor : public Timeline::View
{
public:
    // Agent is a virtual base, so the most derived class has to construct it. The using lines
    // below let a test call the two inherited methods directly.
    ClipEditor()
        : Message::Details::Agent("ClipEditor")
    {
    }

    using Timeline::View::timelineObserve;
    using Timeline::Details::ClipViewBase::clipChange;
};

// A clip that gains effects after it is shown gains the mark with them.
TEST_F(TimelineItems, MarksEffectsAddedToAShownClip)
{
    Timeline::Object* const document = draft();
    Clip const* const plain = place(*document, video(4000), Timeline::VideoTrack, 0, 4000);
    ClipEditor editor;
    // The editor is given the shown timeline before it asks for a clip of it to change.
    editor.timelineObserve(show(document));
    editor.clipChange(plain)->effects.push_back(effect(5, 5, "effect_flip"));
    settle();
    // The mark is looked up only after settle, once the change has reached the item.
    auto* const indicator = childOf<TimelineScene::EffectsIndicator>(itemOf(plain));
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(shownText(indicator->toolTip()), QStringLiteral("effect_flip"));
    scene->setTimeline(nullptr);
}

TEST_F(TimelineItems, NamesTitlesByTheirTextOrInvitesToWriteOne)
{
    Timeline::Object* const document = draft();
    // Two paragraphs, a bold word and a run of blanks must come out as one line with single
    // spaces.
    Clip const* const written = place(*document, title("<p>Once <b>upon</b></p><p> a   time</p>"), Timeline::TitleTrack, 0, 3000);
    Clip* const pictureOnly = title("<svg/>");
    // With its only known item turned into a picture, the title has no text to be named by. The
    // cast is needed because a clip holds its overlay as const.
    const_cast<Overlay::Preset*>(pictureOnly->overlay)->items.front().type = Overlay::Item::SvgType;
    place(*document, pictureOnly, Timeline::TitleTrack, 4000, 3000);
    show(document);
    EXPECT_EQ(itemOf(written)->displayName(), QStringLiteral("Once upon a time"));
    EXPECT_EQ(itemOf(pictureOnly)->displayName(), QStringLiteral("Enter text here..."));

    // The text is read again once the title's text changes.
    auto* const preset = const_cast<Overlay::Preset*>(written->overlay);
    // This writes straight into the preset and not through the document's owner, so the test calls
    // updateContent itself.
    preset->items.front().text = "<p>The end</p>";
    itemOf(written)->updateContent();
    EXPECT_EQ(itemOf(written)->displayName(), QStringLiteral("The end"));
    // An emptied text leads to the same invitation as a title that has only a picture.
    preset->items.front().text.clear();
    itemOf(written)->updateContent();
    EXPECT_EQ(itemOf(written)->displayName(), QStringLiteral("Enter text here..."));
}

// The sound of a video clip takes the colours of the track its video lies on.
TEST_F(TimelineItems, ColoursTheSoundOfAClipByItsVideosTrack)
{
    Timeline::Object* const document = draft();
    Clip const* const base = place(*document, video(9000), Timeline::VideoTrack, 0, 9000);
    Clip const* const baseSound = place(*document, sound(9000), Timeline::VideoSoundTrack, 0, 9000);
    // The links form a chain: the inset's sound hangs on the inset, and the inset on the base
    // video. Each sound is thus coloured by the video it is linked to directly, not by the one at
    // the end of the chain.
    link(*document, baseSound, base);
    Clip const* const inset = place(*document, video(4000), Timeline::OverlayTrack, 1000, 4000);
    Clip const* const insetSound = place(*document, sound(4000), Timeline::VideoSoundTrack, 1000, 4000);
    link(*document, inset, base);
    link(*document, insetSound, inset);
    Clip const* const music = place(*document, sound(4000), Timeline::MusicTrack, 0, 4000);
    Timeline::Object const* const shown = show(document);
    // The count is checked first because at() throws for a clip that the shown document does not
    // hold.
    if (shown->clips.count(insetSound) == 0 || shown->clips.at(insetSound).track != Timeline::VideoSoundTrack)
        GTEST_SKIP() << "the model keeps no sound of an overlay clip on the video-sound track";
    // Both sounds lie on the same track, so a difference in colour can come only from the linked
    // video. The music has no link and takes the plain audio colour.
    EXPECT_EQ(itemOf(baseSound)->normalBgColor(), view->nativeClipNormalBg());
    EXPECT_EQ(itemOf(insetSound)->normalBgColor(), view->nativePipClipNormalBg());
    EXPECT_EQ(itemOf(insetSound)->selectedBgColor(), view->nativePipClipSelectedBg());
    EXPECT_EQ(itemOf(music)->normalBgColor(), view->audioClipNormalBg());
}

// What stands for a recording has no clip: it can be neither selected, moved nor resized, and
// no tape takes it.
TEST_F(TimelineItems, KeepsTheRecordingPlaceholderOutOfEveryEdit)
{
    Timeline::Object* const document = draft();
    place(*document, video(5000), Timeline::VideoTrack, 0, 5000);
    show(document);
    // No clip in the document stands behind this item, so the test adds it to the scene and gives
    // it its timing by hand.
    auto* const recording = new TimelineScene::FakeAudioClipItem;
    scene->addItem(recording);
    Timeline::ClipTiming timing;
    timing.track = Timeline::MusicTrack;
    timing.duration = 3000;
    recording->setTiming(timing);
    EXPECT_FALSE(recording->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    EXPECT_FALSE(recording->flags().testFlag(QGraphicsItem::ItemIsMovable));
    EXPECT_EQ(recording->normalBgColor(), view->fakeAudioClipBg());
    EXPECT_TRUE(recording->leftResizeHandler().isNull());
    // The track's number is printed on failure, to tell which area took the item.
    for (int track : {32, 48, 64, 80, 96})
        EXPECT_FALSE(scene->trackInfo(static_cast<Timeline::TrackType>(track)).area->isAcceptable({recording})) << track;
    auto* const decoration = itemsOfKind<TimelineScene::ResizeDecoration>().value(0);
    ASSERT_NE(decoration, nullptr);
    // The decoration must ignore the request, which leaves it without a resized item.
    decoration->enableResize(recording);
    EXPECT_EQ(decoration->resizedItem(), nullptr);
    TimelineScene::ClipItem::ResizeContext const before = recording->currentContext();
    // The right border is asked to go to 9000. The answer must keep the old duration and name no
    // border, which means that nothing is resized.
    TimelineScene::ClipItem::ResizeContext const after =
        recording->prepareResize(before, TimelineScene::ClipItem::RightBorder, 9000);
    EXPECT_EQ(after.timing.duration, before.timing.duration);
    EXPECT_EQ(after.border, TimelineScene::ClipItem::NoBorder);
    // Deleting the item also takes it out of the scene.
    delete recording;
}

} // namespace
