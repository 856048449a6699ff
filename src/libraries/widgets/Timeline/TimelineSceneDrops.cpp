// What reaches the timeline from outside it: media files and folders from the desktop, the
// program's own transitions, titles, effects and stock media from its collections, and files
// the timeline widget hands over. The scene asks the model for them; the new clips come back
// through the model's notifications. Every payload is outside input: private formats are read
// through MimeUtils' checked reader, before any request or change is made, and a drop that
// brings nothing is refused.

#include "Timeline/TimelineScene.h"

#include "Timeline/ClipItem.h"
#include "Timeline/DroppedFilesScan.h"
#include "Timeline/MimeUtils.h"
#include "Timeline/PlaceholderLineItem.h"
#include "Timeline/Sticky/StickyArea.h"
#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TrackHeaderItem.h"

#include "Composition/Range.h"
#include "Effect/Object.h"
#include "Import/Object.h"
#include "Timeline/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include <QFileInfo>
#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QPen>

#include <cmath>
#include <limits>

namespace {

// A scene x as a timeline position: truncated, never negative, within the range of times.
long long positionOf(double x)
{
    // Infinities and NaN go to 0, and large values stop at 1e15, because converting a double that
    // does not fit into a long long is undefined. So 1234.9 becomes 1234, and -5 becomes 0.
    if (!std::isfinite(x) || x <= 0)
        return 0;
    return x >= 1e15 ? static_cast<long long>(1e15) : static_cast<long long>(x);
}

bool isVideoClip(Timeline::Clip const* clip)
{
    return clip && clip->type == Timeline::Clip::VideoClip;
}

} // namespace

TimelineScene::DragKind TimelineScene::dragKind(QGraphicsSceneDragDropEvent const* event) const
{
    struct PrivateKind
    {
        QString const& format;
        DragKind kind;
    };
    // The private formats are tried before plain files, so a drag that carries both is treated as
    // the program's own object. The first match wins.
    PrivateKind const kinds[] = {
        {Transition::Object::mimeType, DragKind::Transition},
        {Overlay::Preset::mimeType, DragKind::Title},
        {Effect::Object::mimeType, DragKind::Effect},
        {Import::Object::mimeType, DragKind::StockMedia},
    };
    for (PrivateKind const& entry : kinds)
    {
        if (MimeUtils::isPrivateDrag(event, entry.format))
            return entry.kind;
    }
    if (MimeUtils::isMimeDataContainsSupportedFile(event->mimeData(), dropExtensions))
        return DragKind::Files;
    return DragKind::None;
}

bool TimelineScene::hasVideoTrackClip() const
{
    for (auto const& [clip, item] : items)
    {
        // What counts is the track an item stands on, whatever the type of its clip; hasVideoClip
        // asks for the type, on any track. Items of no clip are passed over.
        if (item->clip && item->timing().track == Timeline::VideoTrack)
            return true;
    }
    return false;
}

bool TimelineScene::hasVideoClip() const
{
    for (auto const& [clip, item] : items)
    {
        if (isVideoClip(item->clip))
            return true;
    }
    return false;
}

TimelineScene::ClipItem* TimelineScene::videoClipItemAt(QPointF const& scenePos) const
{
    // Only the topmost item is looked at. dragMoveEvent and dropEffect both use this test, so an
    // effect can be dropped just where the move was accepted.
    auto* const item = dynamic_cast<ClipItem*>(itemAt(scenePos, view->viewportTransform()));
    return item && isVideoClip(item->clip) ? item : nullptr;
}

long long TimelineScene::videoTrackEnd() const
{
    Timeline::Object const* const document = timeline();
    return document ? document->trackDuration(document->trackTiming(Timeline::VideoTrack)) : 0;
}

// A transition snaps to where the video clips' transitions begin, a title to every start and
// transition start; no edit of the timeline while a voice-over is recorded.
void TimelineScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    emit focusRequested();
    // The event starts out refused, and only a kind that has somewhere to go turns that round at
    // the end.
    event->ignore();
    if (recordingItem)
        return;
    bool accepted = false;
    switch (dragKind(event))
    {
    case DragKind::Transition:
        accepted = hasVideoTrackClip();
        // The predicate names the clips to leave out, hence the negation. This anchor set replaces
        // the ordinary one for the length of the drag, and dragLeaveEvent brings the ordinary one
        // back.
        if (accepted)
            updateMouseAnchors(SnapAnchors::TransitionStarts, [](Timeline::Clip const* clip) { return !isVideoClip(clip); });
        break;
    case DragKind::Title:
        updateMouseAnchors(SnapAnchors::StartsAndTransitionStarts, {});
        accepted = true;
        rescale();
        break;
    case DragKind::Effect:
        accepted = hasVideoClip();
        break;
    case DragKind::StockMedia:
    case DragKind::Files:
        accepted = true;
        break;
    case DragKind::None:
        break;
    }
    if (accepted)
    {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void TimelineScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    event->ignore();
    if (recordingItem)
        return;
    QPointF const pos = event->scenePos();
    switch (dragKind(event))
    {
    case DragKind::Transition:
        event->accept();
        updatePlaceholderLine({{Timeline::VideoTrack, SnapLine}}, pos, videoTrackEnd());
        break;
    case DragKind::Title: {
        event->accept();
        // The video tape is always offered to a title, but the title track only once the video
        // tape holds something. With an empty video tape the line therefore stays on the video
        // track wherever the pointer is.
        QMap<Timeline::TrackType, PlaceholderLineMode> modes{{Timeline::VideoTrack, SnapLine}};
        StickyArea const* const videoTape = trackInfo(Timeline::VideoTrack).area;
        if (videoTape && videoTape->begin() != videoTape->end())
            modes.insert(Timeline::TitleTrack, FreeLine);
        updatePlaceholderLine(modes, pos, videoTrackEnd());
        break;
    }
    case DragKind::Effect:
        // A refused effect still reaches the scrolling below, so the user can drag towards a clip
        // that is out of view.
        if (videoClipItemAt(pos))
            event->accept();
        break;
    case DragKind::StockMedia:
    case DragKind::Files: {
        event->accept();
        Composition::Range const* const range = rootRange();
        if (!playHead() || !range)
            return;
        // The bounds are applied while x is still a double, because the conversion to long long is
        // undefined for values beyond its range.
        long long const x = static_cast<long long>(std::max(-1e15, std::min(1e15, pos.x())));
        markerUserChange(std::max(range->from, std::min(range->to, x)));
        break;
    }
    case DragKind::None:
        return;
    }
    applyAutoscroll(pos, autoscrollDropMargins());
}

void TimelineScene::dragLeaveEvent(QGraphicsSceneDragDropEvent* event)
{
    event->accept();
    placeholderLine->hide();
    updateMouseAnchors(SnapAnchors::Ordinary, {});
    rescale();
}

// The line stands on the tape whose header is nearest to the pointer vertically, snapped to
// the nearest anchor unless the track takes it freely, and never right of `duration`.
void TimelineScene::updatePlaceholderLine(QMap<Timeline::TrackType, PlaceholderLineMode> const& modes,
                                          QPointF const& pos, long long duration)
{
    // The video track is the fallback when none of the offered tracks has a header.
    Timeline::TrackType track = Timeline::VideoTrack;
    double nearest = std::numeric_limits<double>::infinity();
    for (auto mode = modes.cbegin(); mode != modes.cend(); ++mode)
    {
        TrackHeaderItem const* const header = trackInfo(mode.key()).header;
        if (!header)
            continue;
        QRectF const bounds = header->sceneBoundingRect();
        // Squaring the distance from the header's middle makes above and below count alike. With
        // middles at 100 and 200 and the pointer at 130, 900 beats 4900 and the first track is
        // taken; on a tie the track that comes first in the map stays.
        double const dy = bounds.y() + 0.5 * bounds.height() - pos.y();
        if (dy * dy < nearest)
        {
            nearest = dy * dy;
            track = mode.key();
        }
    }
    long long x = positionOf(pos.x());
    // A pending rebuild has to happen before the lookup below, or the line would snap to outdated
    // anchors. The rebuild clears the flag, so further moves reuse the result.
    if (mouseAnchorsDue)
        updateMouseAnchors(SnapAnchors::Ordinary, {});
    if (modes.value(track, SnapLine) != FreeLine)
        x = findNearestAnchor(track, x);
    TrackHeaderItem const* const header = trackInfo(track).header;
    QRectF const bounds = header ? header->mapRectToScene(header->boundingRect()) : QRectF();
    placeholderLine->setPen(QPen(QBrush(view->placeholderLineColor(), Qt::SolidPattern), view->placeholderLineWidth(),
                                 Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    placeholderLine->setLine(0, bounds.top(), 0, bounds.bottom());
    // The limit is applied after snapping, since an anchor may lie beyond it: with a limit of
    // 10000, an x of 9800 that snaps to 10200 ends at 10000. An empty video track has a length of
    // 0, which holds the line at the start.
    placeholderLine->setPosition(std::min(x, duration));
    placeholderLine->setTrack(track);
    placeholderLine->show();
}

void TimelineScene::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    event->ignore();
    bool added = false;
    if (!recordingItem)
    {
        // Only stock media and files use the pointer's position. Transitions and titles take
        // theirs from the placeholder line, which is already snapped and limited.
        long long const position = positionOf(event->scenePos().x());
        switch (dragKind(event))
        {
        case DragKind::Transition:
            added = dropTransition(event);
            break;
        case DragKind::Title:
            added = dropTitle(event);
            break;
        case DragKind::Effect:
            added = dropEffect(event);
            break;
        case DragKind::StockMedia:
            added = dropStockMedia(event, position);
            break;
        case DragKind::Files:
            added = dropFiles(event, position);
            break;
        case DragKind::None:
            break;
        }
    }
    // The drag's source learns the outcome from this action, so a payload that could not be read
    // or used is reported as not taken.
    event->setDropAction(added ? Qt::CopyAction : Qt::IgnoreAction);
    if (added)
        event->accept();
    emit focusRequested();
    // The line may be hidden only after the handlers have run, because dropTransition and
    // dropTitle read its position and refuse the drop when it is not visible.
    placeholderLine->hide();
    rescale();
}

// At the end of the video clip the line stood in.
bool TimelineScene::dropTransition(QGraphicsSceneDragDropEvent* event)
{
    Timeline::Object const* const document = timeline();
    if (!document || !placeholderLine->isVisible())
        return false;
    Timeline::Object::TrackList const videoTrack = document->trackTiming(Timeline::VideoTrack);
    // lower_bound finds the first entry at or after the line, and the one before it is the clip
    // wanted. With entries at 0, 4000 and 9000, a line at 5000 picks 4000, while a line exactly at
    // 4000 picks 0. At 0 nothing comes before it and the drop is refused.
    auto const after = videoTrack.lower_bound(placeholderLine->position());
    if (after == videoTrack.begin())
        return false;
    Timeline::Clip const* const clip = std::prev(after)->second;
    std::unique_ptr<Transition::Object> transition =
        MimeUtils::objectFromPrivateDrag<Transition::Object>(event, Transition::Object::mimeType);
    if (!transition)
        return false;
    Timeline::TransitionAddRequest request;
    request.target = document;
    request.clip = clip;
    // The request carries a raw pointer, so the unique_ptr lets go only here, after the last early
    // return; until then each refusal still deletes the object.
    request.transition = transition.release();
    request.duration = Timeline::Clip::DEFAULT_TRANSITION_DURATION;
    Timeline::View::publish(request);
    return true;
}

bool TimelineScene::dropTitle(QGraphicsSceneDragDropEvent* event)
{
    Timeline::Object const* const document = timeline();
    // A hidden line means no move has chosen a track and a position, and the title has no other
    // source for them.
    if (!document || !placeholderLine->isVisible())
        return false;
    std::unique_ptr<Overlay::Preset> preset =
        MimeUtils::objectFromPrivateDrag<Overlay::Preset>(event, Overlay::Preset::mimeType);
    if (!preset)
        return false;
    Timeline::TitleAddRequest request;
    request.target = document;
    request.preset = preset.release();
    request.position = placeholderLine->position();
    request.duration = Timeline::Clip::DEFAULT_OVERLAY_CLIP_DURATION;
    request.track = placeholderLine->track();
    Timeline::View::publish(request);
    return true;
}

// Onto a video or photo clip: the effect goes last in the clip's list.
bool TimelineScene::dropEffect(QGraphicsSceneDragDropEvent* event)
{
    ClipItem const* const target = videoClipItemAt(event->scenePos());
    if (!target || !timeline())
        return false;
    std::unique_ptr<Effect::Object> effect = MimeUtils::objectFromPrivateDrag<Effect::Object>(event, Effect::Object::mimeType);
    if (!effect)
        return false;
    // The list stores a raw pointer, so release() keeps the effect from being deleted on return
    // while the list still refers to it.
    clipChange(target->clip)->effects.push_back(effect.release());
    return true;
}

// A sample file of the stock collections; a link entry brings nothing.
bool TimelineScene::dropStockMedia(QGraphicsSceneDragDropEvent* event, long long position)
{
    std::unique_ptr<Import::Object> entry = MimeUtils::objectFromPrivateDrag<Import::Object>(event, Import::Object::mimeType);
    if (!entry || entry->type != Import::Object::FILE)
        return false;
    QString const path = QString::fromStdString(entry->location);
    QFileInfo const file(path);
    // isFile() follows symbolic links and is true for a link to a regular file, so links need the
    // second test to be refused. The path comes out of the payload and may name something that
    // does not exist.
    if (!file.isFile() || file.isSymLink())
        return false;
    requestFiles({path}, position);
    return true;
}

// Files are asked for at once; folders are walked off the GUI thread first.
bool TimelineScene::dropFiles(QGraphicsSceneDragDropEvent* event, long long position)
{
    if (!timeline())
        return false;
    QStringList const paths = MimeUtils::localPaths(event->mimeData());
    if (!MimeUtils::containsFolder(paths))
    {
        // Files with other extensions are filtered out, and if none remain the drop counts as
        // refused.
        QStringList const files = MimeUtils::extractFiles(event->mimeData(), dropExtensions);
        requestFiles(files, position);
        return !files.isEmpty();
    }
    // The scanner is made on the first folder drop and reused, with the scene as its parent.
    // Connecting it just once matters: a further connection for each drop would ask for the same
    // files several times.
    if (!folderScan)
    {
        folderScan = new DroppedFilesScan(this);
        connect(folderScan, &DroppedFilesScan::finished, this, &TimelineScene::scannedFilesFound);
    }
    // The document and the position are stored before the walk starts, because scannedFilesFound
    // reads them when it ends. The drop is reported as taken at that point, even if the walk later
    // finds no usable file.
    scanTarget = timeline();
    scanPosition = position;
    folderScan->start(paths, dropExtensions);
    return true;
}

// A walk that ends after its document went away asks for nothing.
void TimelineScene::scannedFilesFound(QStringList const& files, QString const&)
{
    // The null test is needed as well as the comparison: with no walk pending and no document, two
    // null pointers would compare equal.
    if (scanTarget && scanTarget == timeline())
        requestFiles(files, scanPosition);
    scanTarget = nullptr;
}

void TimelineScene::requestFiles(QStringList const& paths, long long position)
{
    Timeline::Object const* const document = timeline();
    if (!document)
        return;
    // Each file gets its own request, in the order of the list and all with the same position.
    for (QString const& path : paths)
    {
        Timeline::FileAddRequest request;
        request.target = document;
        request.path = keepPath(path);
        request.position = position;
        Timeline::View::publish(request);
    }
}

// At the end of their tracks.
void TimelineScene::addFiles(QStringList const& paths)
{
    // The -1 stands for the end of the track and cannot be mistaken for a drop position, since
    // positionOf never gives less than 0.
    requestFiles(paths, -1);
    emit focusRequested();
}
