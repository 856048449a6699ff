// The play head: the marker of the document's composition, the clips it lies in, and the view
// that follows it.

#include "Timeline/TimelineScene.h"

#include "Timeline/ClipItem.h"
#include "Timeline/MarkerItem.h"
#include "Timeline/TimelineGraphicsView.h"

#include "Composition/Marker.h"
#include "Composition/Object.h"
#include "Timeline/Object.h"

#include <QScrollBar>

#include <algorithm>

// The play head arrives with the document's composition.
void TimelineScene::followComposition(Timeline::Object const* document)
{
    Composition::CompositionView& compositions = *this;
    Composition::Object const* const followed =
        compositions.records.empty() ? nullptr : compositions.records.begin()->first;
    if (followed == document->composition)
        return;
    if (followed)
        compositionForget(followed);
    if (document->composition)
        compositionObserve(document->composition);
}

void TimelineScene::markerAdded(Composition::Marker const*)
{
    markerItem->show();
}

void TimelineScene::markerRemoved(Composition::Marker const*)
{
    markerItem->hide();
}

void TimelineScene::markerChanged(Composition::Marker const* marker)
{
    Timeline::Object const* const document = timeline();
    if (!document || !document->composition || marker->parent != document->composition)
        return;
    markerItem->setTime(marker->position);
    updatePlaybackHighlight();
    if (!view->horizontalScrollBar()->isSliderDown())
        scrollToMarker(marker->user);
}

Composition::Marker const* TimelineScene::playHead() const
{
    Composition::MarkerView const& markers = *this;
    return markers.records.empty() ? nullptr : markers.records.begin()->first;
}

// Both ends count; a clip of no length is never under the play head. Only the items marked
// before and those under the play head now are looked at.
void TimelineScene::updatePlaybackHighlight()
{
    Composition::Marker const* const marker = playHead();
    if (!marker)
        return;
    std::vector<ClipItem*> const under = itemsUnder(marker->position);
    for (Timeline::Clip const* clip : playbackMarked)
    {
        ClipItem* const item = items.value(clip);
        if (item && std::find(under.begin(), under.end(), item) == under.end()
            && (item->highlightBits() & ClipItem::HighlightPlayback))
            item->setHighlight(item->highlightBits() & ~ClipItem::HighlightPlayback);
    }
    playbackMarked.clear();
    for (ClipItem* const item : under)
    {
        if (!(item->highlightBits() & ClipItem::HighlightPlayback))
            item->setHighlight(item->highlightBits() | ClipItem::HighlightPlayback);
        playbackMarked.push_back(item->clip);
    }
}

std::vector<TimelineScene::ClipItem*> TimelineScene::itemsUnder(long long position)
{
    if (spansStale)
    {
        spansByStart.clear();
        for (auto const& [clip, item] : items)
        {
            Timeline::ClipTiming const timing = item->timing();
            if (timing.duration > 0)
                spansByStart.add(timing.timestamp, timing.timestamp + timing.duration, item);
        }
        spansByStart.order();
        spansStale = false;
    }
    return spansByStart.at(position);
}

// The view follows the play head until the user scrolls it out of sight, and again once it
// comes back into view or the user moves it.
void TimelineScene::scrollToMarker(bool user)
{
    if (user)
        followMarker = true;
    QRectF const seen = markerItem->sceneBoundingRect() & visibleClipsArea();
    bool const visible = seen.width() != 0 || seen.height() != 0;
    if (visible)
        followMarker = true;
    if (editInProgress())
    {
        followMarker = false;
        return;
    }
    if (visible || !followMarker)
        return;
    int const vertical = view->verticalScrollBar()->value();
    view->centerOn(markerItem);
    view->verticalScrollBar()->setValue(vertical);
}

void TimelineScene::markerUserChange(long long time)
{
    long long const position = std::max(0LL, time);
    Composition::Marker const* const marker = playHead();
    if (!marker || marker->position == position)
    {
        scrollToMarker(true);
        return;
    }
    Message::View<Composition::Marker>::SetterChain chain(*this, marker);
    chain->position = position;
    chain->user = true;
}
