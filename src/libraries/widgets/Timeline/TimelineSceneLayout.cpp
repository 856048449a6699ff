// The layout of the timeline scene: the zoom and the scene rectangle, the tapes and their headers
// stacked from y 0, which headers show, and the static items around the clips.

#include "Timeline/TimelineScene.h"

#include "Timeline/ClipItem.h"
#include "Timeline/ClipMoveController.h"
#include "Timeline/MarkerItem.h"
#include "Timeline/ResizeDecoration.h"
#include "Timeline/Sticky/StickyArea.h"
#include "Timeline/TapeIndicator.h"
#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TrackHeaderItem.h"

#include "Timeline/Object.h"

#include <QCoreApplication>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The tapes above y 0, from y 0 upward, and those below it, from y 0 downward.
Timeline::TrackType const upwardTracks[] = {Timeline::OverlayTrack, Timeline::TitleTrack};
Timeline::TrackType const downwardTracks[] = {Timeline::VideoTrack, Timeline::VideoSoundTrack,
                                              Timeline::LinkedAudioTrack, Timeline::MusicTrack};

struct TrackToolTip
{
    Timeline::TrackType track;
    char const* text;
};

TrackToolTip const trackToolTips[] = {
    {Timeline::VideoTrack,
     QT_TRANSLATE_NOOP("TimelineScene",
                       "This track contains your videos and photos, as well as the transitions between them.")},
    {Timeline::OverlayTrack,
     QT_TRANSLATE_NOOP("TimelineScene", "Overlay track: Contains the overlay photos and videos that show up on top "
                                        "of the video track.")},
    {Timeline::LinkedAudioTrack,
     QT_TRANSLATE_NOOP("TimelineScene", "Audio on this track is attached to a video clip and will stay in sync with "
                                        "the video track.")},
    {Timeline::TitleTrack,
     QT_TRANSLATE_NOOP("TimelineScene", "Text titles are attached to a video clip and will stay in sync with the "
                                        "video track. ")},
    {Timeline::MusicTrack,
     QT_TRANSLATE_NOOP("TimelineScene", "Audio on this track will play independent of the video. Use this track for "
                                        "background music.")},
};

QString trackToolTip(Timeline::TrackType track)
{
    for (TrackToolTip const& entry : trackToolTips)
    {
        if (entry.track == track)
            return QCoreApplication::translate("TimelineScene", entry.text);
    }
    return QString();
}

// The tracks that hold at least one clip of the document. Clips of one track mostly follow each
// other: each run of them costs one insertion.
std::set<int> tracksInUse(Timeline::Object const* document)
{
    std::set<int> tracks;
    if (!document)
        return tracks;
    int lastTrack = 0;
    for (auto const& entry : document->clips)
    {
        int const track = entry.second.track;
        if (tracks.empty() || track != lastTrack)
            tracks.insert(track);
        lastTrack = track;
    }
    return tracks;
}

} // namespace

void TimelineScene::retranslate()
{
    updateTrackHeaders();
    updateInvitationItem();
    for (auto const& [clip, item] : items)
        item->updateContent();
}

void TimelineScene::setScaleFactor(double msPerPixel)
{
    if (!std::isfinite(msPerPixel) || msPerPixel <= 0)
        return;
    scaleFactor = msPerPixel;
    layOutScene();
    // Only what is measured in pixels changes with the zoom.
    for (auto const& [clip, item] : items)
    {
        if (item->measuresInPixels())
            item->updateContent();
    }
    int const vertical = view->verticalScrollBar()->value();
    view->centerOn(markerItem);
    view->verticalScrollBar()->setValue(vertical);
}

void TimelineScene::setLeftHeaderSpace(int pixels)
{
    leftHeaderSpace = pixels;
    rescale();
}

void TimelineScene::setFreeSpace(int pixels)
{
    freeSpace = pixels;
    rescale();
}

void TimelineScene::rescale()
{
    layOutScene();
    for (auto const& [clip, item] : items)
        item->updateContent();
}

// The headers' room and the free room after the longest tape are pixels; while an edit runs the
// scene only grows, so that the view does not jump under the pointer.
void TimelineScene::layOutScene()
{
    view->setTransform(QTransform::fromScale(1.0 / scaleFactor, 1.0));
    markerItem->fitToView();
    QTransform const toScene = view->transform().inverted();
    qreal const headerMs = toScene.map(QPoint(leftHeaderSpace + view->sceneBeginPadding(), 0)).x();
    qreal const freeMs = toScene.map(QPoint(freeSpace, 0)).x();
    qreal longest = 0;
    for (TrackEngine const& tape : qAsConst(tapes))
        longest = std::max(longest, std::trunc(tape.area->width()));

    QRectF rect = sceneRect();
    qreal width = longest + headerMs + freeMs;
    if (editInProgress())
        width = std::max(width, rect.width());
    rect.setX(-headerMs);
    rect.setWidth(width);
    if (rect != sceneRect())
        setSceneRect(rect);

    updateStaticContent();
    resizeDecoration->updateDecoration();
}

void TimelineScene::updateStaticContent()
{
    updateTrackHeadersVisibility();
    alignTracks();

    QRectF headers;
    for (TrackEngine const& tape : qAsConst(tapes))
    {
        if (tape.header->isVisible())
            headers |= tape.header->sceneBoundingRect();
    }
    QRectF rect = sceneRect();
    if (!editInProgress() || headers.height() > rect.height())
    {
        rect.setY(headers.y());
        rect.setHeight(headers.height());
        if (rect != sceneRect())
            setSceneRect(rect);
    }

    QRectF const shown = viewportArea() | sceneRect();
    QRectF const band(shown.x(), shown.y() - 3 * shown.height(), shown.width(), 7 * shown.height());
    markerItem->setY(band.top());
    markerItem->setHeight(band.height() - 5);
    headerBackground->setPos(viewArea().left(), band.top());
    headerBackground->setRect(0, 0, leftHeaderSpace, band.height());
    headerBackground->setBrush(QBrush(view->sceneBackground(), Qt::SolidPattern));
    delimiterLine->setPos(visibleClipsArea().left(), band.top());
    delimiterLine->setLine(0, 0, 0, band.height());
    delimiterLine->setPen(QPen(view->vDelimiterLineColor()));
    updateInvitationItem();
}

// The headers stay at the left edge of what the view shows; each tape's origin is where its
// header begins (or, for a tape growing upward, where its lowest level lies). From y 0 the tapes
// above are stacked upward with their delimiters at their headers' bottoms, those below
// downward with the delimiters at the tops.
void TimelineScene::alignTracks()
{
    qreal const left = viewArea().left();
    qreal const width = (viewportArea() | sceneRect()).width();
    auto const stack = [&](auto const& tracks, bool upward) {
        qreal y = 0;
        for (Timeline::TrackType track : tracks)
        {
            auto const tape = tapes.constFind(track);
            if (tape == tapes.cend())
                continue;
            if (!tape->header->isVisible())
            {
                tape->area->setOrigin(QPointF(0, y));
                continue;
            }
            qreal const height = tape->header->boundingRect().height();
            qreal const top = upward ? y - height : y;
            tape->header->setPos(left, top);
            tape->header->resize(QSizeF(leftHeaderSpace, height));
            bool const up = tape->area->verticalDirection() == StickyArea::Up;
            tape->area->setOrigin(QPointF(0, up ? top + tape->area->height() : top));
            QRectF const band = tape->header->sceneBoundingRect();
            tape->indicator->setPos(0, upward ? band.bottom() : band.top());
            tape->indicator->setLine(QPointF(0, 0), QPointF(width, 0));
            y = upward ? top : y + height;
        }
    };
    stack(upwardTracks, true);
    stack(downwardTracks, false);
}

// The video and music headers always show, the overlay and title headers once there is video;
// the others while their tape holds clips or a drag is about to land there.
void TimelineScene::updateTrackHeadersVisibility()
{
    bool const dragging = moveController->dragInProgress();
    Timeline::Object const* const document = timeline();
    bool const hasVideo =
        document && std::any_of(document->clips.cbegin(), document->clips.cend(), [](auto const& entry) {
            return entry.second.track == Timeline::VideoTrack;
        });
    for (auto tape = tapes.cbegin(); tape != tapes.cend(); ++tape)
    {
        Timeline::TrackType const track = tape.key();
        StickyArea const* const area = tape->area;
        bool shown = false;
        if (track == Timeline::VideoTrack || track == Timeline::MusicTrack)
            shown = true;
        else if ((track == Timeline::OverlayTrack || track == Timeline::TitleTrack) && hasVideo)
            shown = true;
        else if (track != Timeline::VideoSoundTrack)
            shown = area->begin() != area->end() || (dragging && moveController->targetPoint().area == area);
        tape->header->setVisible(shown);
        tape->indicator->setVisible(shown);
    }
}

void TimelineScene::updateTrackHeaders()
{
    std::set<int> const used = tracksInUse(timeline());
    for (auto tape = tapes.cbegin(); tape != tapes.cend(); ++tape)
    {
        tape->header->enableTrackSelection(used.count(tape.key()) != 0);
        tape->header->setToolTip(trackToolTip(tape.key()));
    }
    trackHeadersDue = false;
}

void TimelineScene::updateInvitationItem()
{
    bool const empty = items.empty() && !recordingItem;
    invitationItem->setVisible(empty);
    if (!empty)
        return;
    QPixmap const picture = view->invitationPixmap();
    if (picture.cacheKey() != invitationItem->pixmap().cacheKey())
        invitationItem->setPixmap(picture);
    QRectF const visible = visibleClipsArea();
    auto const video = tapes.constFind(Timeline::VideoTrack);
    QPointF const anchor(visible.left(), video != tapes.cend() ? video->header->scenePos().y() : visible.top());
    int const indent = view->invitationIndent();
    invitationItem->setPos(view->mapToScene(view->mapFromScene(anchor) + QPoint(indent, indent)));
}

QMargins TimelineScene::scrollbarsMargins() const
{
    QScrollBar const* const vertical = view->verticalScrollBar();
    QScrollBar const* const horizontal = view->horizontalScrollBar();
    int const right = vertical->isVisibleTo(view) ? vertical->geometry().width() : 0;
    int const bottom = horizontal->isVisibleTo(view) ? horizontal->geometry().height() : 0;
    return QMargins(0, 0, right, bottom);
}

QRectF TimelineScene::visibleClipsArea() const
{
    QRect area = view->viewport()->rect().adjusted(leftHeaderSpace, 0, 0, 0);
    area = area.marginsRemoved(scrollbarsMargins());
    return view->mapToScene(area).boundingRect();
}

QRectF TimelineScene::viewArea() const
{
    return view->mapToScene(view->viewport()->rect().marginsRemoved(scrollbarsMargins())).boundingRect();
}

QRectF TimelineScene::viewportArea() const
{
    return view->mapToScene(view->viewport()->rect()).boundingRect();
}
