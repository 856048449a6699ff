/*
 * Builds the scene's fixed items and makes tapes, one per track type, as they are asked for. The
 * tapeKinds table says which clips a tape takes, its vertical direction and how it links; getTape
 * turns a row into an area, a header and an indicator, and tells linksSynchronizer and
 * moveController about the area. destroyTape undoes this. The document, ruler and composition are
 * looked up in the observed records at each use, and inOneStep wraps work in a transaction on the
 * document.
 */
#include "Timeline/TimelineScene.h"

#include "Timeline/ClipItem.h"
#include "Timeline/ClipLinksSynchronizer.h"
#include "Timeline/ClipMoveController.h"
#include "Timeline/FakeAudioClipItem.h"
#include "Timeline/MarkerItem.h"
#include "Timeline/MultiTape.h"
#include "Timeline/PlaceholderLineItem.h"
#include "Timeline/ResizeDecoration.h"
#include "Timeline/Sticky/StickyCompositeArea.h"
#include "Timeline/TapeIndicator.h"
#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TrackHeaderItem.h"
#include "Timeline/VideoTape.h"

#include "Composition/Object.h"
#include "Composition/Range.h"
#include "State/Transaction.h"

#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneHelpEvent>
#include <QScrollBar>

namespace {

// How a tape takes part in linking.
enum class TapeRole
{
    // The video tape, whose clips are the masters.
    Master,
    // The sound of the video clips, in slots under them.
    Composite,
    // Clips that hang on a video clip.
    Dependent,
    // Clips that never link.
    Independent,
};

// One row of the table that getTape builds from. holdsFarSide is handed on only for Dependent and
// Independent tapes; the Master and Composite rows carry it without effect.
struct TapeKind
{
    Timeline::TrackType track;
    // The clip types the tape takes.
    int clipMask;
    StickyArea::VerticalDirection direction;
    TapeRole role;
    bool holdsFarSide;
};

int const videoMask = Timeline::Clip::VideoClip | Timeline::Clip::TitleClip;

TapeKind const tapeKinds[] = {
    {Timeline::VideoTrack, videoMask, StickyArea::Down, TapeRole::Master, true},
    {Timeline::OverlayTrack, Timeline::Clip::VideoClip, StickyArea::Up, TapeRole::Dependent, true},
    {Timeline::VideoSoundTrack, Timeline::Clip::AudioClip, StickyArea::Down, TapeRole::Composite, false},
    {Timeline::LinkedAudioTrack, Timeline::Clip::AudioClip, StickyArea::Down, TapeRole::Dependent, false},
    {Timeline::TitleTrack, Timeline::Clip::TitleClip, StickyArea::Up, TapeRole::Dependent, true},
    {Timeline::MusicTrack, Timeline::Clip::AudioClip, StickyArea::Down, TapeRole::Independent, true},
};

// Null for a track type with no row, which makes getTape return null too: a new track type needs a
// row in tapeKinds before it can have a tape.
TapeKind const* tapeKind(Timeline::TrackType track)
{
    for (TapeKind const& kind : tapeKinds)
    {
        if (kind.track == track)
            return &kind;
    }
    return nullptr;
}

} // namespace

// Members are initialised in the order of their declaration, not of this list, so
// linksSynchronizer has to be declared before resizeDecoration, which takes its value. The view
// must not be null, as its scroll bars are used below.
TimelineScene::TimelineScene(TimelineGraphicsView* graphicsView)
    : Message::Details::Agent("TimelineScene")
    , QGraphicsScene(graphicsView)
    , view(graphicsView)
    , markerItem(new MarkerItem)
    , moveController(new ClipMoveController(this, this))
    , linksSynchronizer(new ClipLinksSynchronizer(this))
    , resizeDecoration(new ResizeDecoration(linksSynchronizer))
    , headerBackground(new QGraphicsRectItem)
    , delimiterLine(new QGraphicsLineItem)
    , invitationItem(new QGraphicsPixmapItem)
    , selectionRect(new QGraphicsRectItem)
    , placeholderLine(new PlaceholderLineItem)
{
    // No item index: the scene rectangle changes at every zoom step (the headers' room is in
    // pixels), and a changed rectangle throws a whole index away, as every edit that moves
    // thousands of items along a tape would; the view finds the few items it shows by their
    // bounds instead.
    setItemIndexMethod(NoIndex);
    rescale();

    addItem(moveController);
    connect(moveController, &StickyMoveController::dragStarted, this, &TimelineScene::onDragStarted);
    connect(moveController, &StickyMoveController::targetChanged, this, &TimelineScene::updateStaticContent);
    connect(moveController, &StickyMoveController::dragFinished, this, &TimelineScene::onDragFinished);
    linksSynchronizer->setStickyMoveController(moveController);

    addItem(resizeDecoration);
    addItem(markerItem);
    markerItem->hide();
    markerItem->setZValue(400);

    // The scene goes before the view's scroll bars: it is the context of what they call.
    QScrollBar* const horizontal = view->horizontalScrollBar();
    connect(horizontal, &QScrollBar::valueChanged, this, &TimelineScene::updateStaticContent);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &TimelineScene::updateStaticContent);
    // Any change of the bar's value clears the flag, a setValue from code included, so code that
    // scrolls and wants to go on following has to set it again afterwards.
    connect(horizontal, &QScrollBar::valueChanged, this, [this] { followMarker = false; });
    connect(this, &QGraphicsScene::selectionChanged, this, &TimelineScene::onSelectionChanged);

    struct StaticItem
    {
        QGraphicsItem* item;
        qreal z;
    };
    for (StaticItem const& part : {StaticItem{headerBackground, 500}, StaticItem{delimiterLine, 700},
                                   StaticItem{invitationItem, 200}, StaticItem{placeholderLine, 300}})
    {
        part.item->setFlag(QGraphicsItem::ItemIgnoresTransformations);
        addItem(part.item);
        part.item->setZValue(part.z);
    }
    headerBackground->setPen(Qt::NoPen);
    addItem(selectionRect);
    selectionRect->setZValue(100);
    selectionRect->hide();
    selectionRect->setPen(Qt::NoPen);
    placeholderLine->hide();

    createActions();
    retranslateActions();

    // Voice-over recordings of any capture record reach the scene.
    Capture::AudioView::observer.subscribe(static_cast<Capture::Audio const*>(nullptr));
}

// The links synchronizer owns the link marks and goes before the scene deletes its items; the
// resize decoration owns its handles, which the scene would delete as its own items otherwise.
// The graphics scene's removal of the items changes the selection, which this scene no longer
// hears then.
TimelineScene::~TimelineScene()
{
    disconnect(this, &QGraphicsScene::selectionChanged, this, &TimelineScene::onSelectionChanged);
    delete recordingItem;
    // Goes before linksSynchronizer, which it was built with.
    delete resizeDecoration;
    delete linksSynchronizer;
}

void TimelineScene::setTimeline(Timeline::Object const* document)
{
    if (Timeline::Object const* const shown = timeline())
        timelineForget(shown);
    if (document)
        timelineObserve(document);
}

void TimelineScene::setRuler(Ruler::Object const* record)
{
    if (Ruler::Object const* const shown = ruler())
        rulerForget(shown);
    if (record)
        rulerObserve(record);
}

// Makes the tape on the first call for a track and returns the same one until destroyTape, so this
// is no plain lookup; trackInfo is. Null comes back only for a track type without a row in
// tapeKinds.
StickyArea* TimelineScene::getTape(Timeline::TrackType track)
{
    auto const existing = tapes.constFind(track);
    if (existing != tapes.cend())
        return existing->area;
    TapeKind const* const kind = tapeKind(track);
    if (!kind)
        return nullptr;

    StickyArea* area = nullptr;
    switch (kind->role)
    {
    case TapeRole::Master:
        area = new VideoTape(this, kind->clipMask, track, this);
        linksSynchronizer->setMasterStickyArea(area);
        break;
    case TapeRole::Composite:
        // A second pointer to the area that also goes into tapes; destroyTape has to clear it
        // along with the entry.
        compositeArea = new TapeItem<StickyCompositeArea>(this, kind->clipMask, track, this);
        linksSynchronizer->setCompositeStickyArea(compositeArea);
        area = compositeArea;
        break;
    case TapeRole::Dependent:
    case TapeRole::Independent:
        area = new MultiTape(this, kind->clipMask, track, kind->holdsFarSide, this);
        linksSynchronizer->addStickyArea(area, kind->role == TapeRole::Independent);
        break;
    }
    area->setVerticalDirection(kind->direction);

    TrackHeaderItem* const header = TrackHeaderItem::create(track);
    trackHeadersDue = true;
    header->setTrackAlignment(kind->direction == StickyArea::Up ? TrackHeaderItem::BottomAligned
                                                                : TrackHeaderItem::TopAligned);
    addItem(header);
    auto* const indicator = new TapeIndicator;
    addItem(indicator);
    moveController->connectStickyArea(area);
    // Entered before rescale() runs, so that a getTape for this track from there would find the
    // tape instead of making a second one.
    tapes.insert(track, {header, area, indicator});

    // Tapes of levels make their header, and the scene, taller as their levels fill; while the
    // tapes are held, the one who holds them rescales once afterwards.
    if (kind->role == TapeRole::Dependent || kind->role == TapeRole::Independent)
    {
        area->autoHeight = true;
        // The header's height without levels, fixed once here. Each change adds the tape's height
        // to this and not to the present height, which would pile up: with a base of 40, heights
        // of 30 and then 60 give 70 and then 100, not 130.
        qreal const baseHeight = header->boundingRect().height();
        connect(area, &StickyArea::heightChanged, area, [this, header, baseHeight](double height) {
            header->resize(QSizeF(header->boundingRect().width(), baseHeight + height));
            if (!tapesHeld)
                rescale();
        });
    }
    rescale();
    return area;
}

// Does nothing for a track without a tape. The synchronizer and the move controller let go of the
// area before it is deleted, as both were given a pointer to it in getTape. Unlike getTape, this
// does not rescale.
void TimelineScene::destroyTape(Timeline::TrackType track)
{
    auto const entry = tapes.find(track);
    if (entry == tapes.end())
        return;
    // A copy, as erase() ends the entry that the iterator refers to.
    TrackEngine const tape = entry.value();
    linksSynchronizer->removeStickyArea(tape.area);
    tapes.erase(entry);
    if (track == Timeline::VideoSoundTrack)
        compositeArea = nullptr;
    moveController->disconnectStickyArea(tape.area);
    delete tape.header;
    delete tape.area;
    delete tape.indicator;
}

// A track without a tape gives a default entry, and no tape is made for it.
TimelineScene::TrackEngine TimelineScene::trackInfo(Timeline::TrackType track) const
{
    return tapes.value(track);
}

bool TimelineScene::editInProgress() const
{
    return resizeDecoration->resizeInProgress() || moveController->dragInProgress();
}

bool TimelineScene::editLocked() const
{
    return editInProgress() || recordingItem;
}

bool TimelineScene::placingItems() const
{
    return placingGuard;
}

TimelineGraphicsView* TimelineScene::timelineView() const
{
    return view;
}

// The scene inherits several records members; the reference to one base picks the right one, here
// and in ruler() and rootRange().
Timeline::Object const* TimelineScene::timeline() const
{
    Timeline::Details::ObjectViewBase const& documents = *this;
    return documents.records.empty() ? nullptr : documents.records.begin()->first;
}

void TimelineScene::requestEditClip(Timeline::Clip const* clip)
{
    emit clipEditRequested(clip);
}

void TimelineScene::requestShowTransitionInspector(Timeline::Clip const* clip)
{
    emit transitionInspectorRequested(clip);
}

// Tips are renewed just before they are needed: each clip item under the pointer updates its own,
// then the base class picks one to show.
void TimelineScene::helpEvent(QGraphicsSceneHelpEvent* event)
{
    for (QGraphicsItem* item : QGraphicsScene::items(event->scenePos()))
    {
        if (auto* const clipItem = dynamic_cast<ClipItem*>(item))
            clipItem->updateToolTip();
    }
    QGraphicsScene::helpEvent(event);
}

void TimelineScene::setDropExtensions(QSet<QString> const& patterns)
{
    dropExtensions = patterns;
}

QList<QAction*> TimelineScene::menuActions() const
{
    return actions.values();
}

Ruler::Object const* TimelineScene::ruler() const
{
    Ruler::Details::ObjectViewBase const& rulers = *this;
    return rulers.records.empty() ? nullptr : rulers.records.begin()->first;
}

// Null both when no composition is observed and when the first one has no range, so callers must
// check.
Composition::Range const* TimelineScene::rootRange() const
{
    Composition::CompositionView const& compositions = *this;
    return compositions.records.empty() ? nullptr : compositions.records.begin()->first->range;
}

// Hands out the address of the stored string, so sentPaths must be a container that does not move
// its elements as it grows, and an entry has to outlive whoever reads it. A path given twice is
// stored twice.
Types::String const* TimelineScene::keepPath(QString const& path)
{
    sentPaths.emplace_back(path);
    return &sentPaths.back();
}

void TimelineScene::inOneStep(std::function<void()> const& work)
{
    // Read once, so that Start and Commit name the same document even if work() sets another. With
    // no document the work still runs, just without a transaction.
    Timeline::Object const* const document = timeline();
    auto const send = [this, document](std::uint32_t action) {
        State::Transaction<Timeline::Object> request;
        request.target = document;
        request.action = action;
        State::View<Timeline::Object>::publish(request);
    };
    if (document)
        send(State::Transaction<Timeline::Object>::Start);
    work();
    if (document)
        send(State::Transaction<Timeline::Object>::Commit);
}
