// Selecting clips: the graphics selection and the model's selection follow each other, a track
// through its header, every clip, the next clip by the arrow keys; the clipboard and deletion
// of the selected clips.

#include "Timeline/TimelineScene.h"

#include "Timeline/ClipItem.h"
#include "Timeline/Sticky/StickyArea.h"

#include "Timeline/ClipMoveController.h"
#include "Timeline/ResizeDecoration.h"
#include "Timeline/TransitionItem.h"

#include "Composition/Marker.h"
#include "Composition/Object.h"
#include "State/CopyPaste.h"
#include "Timeline/Object.h"
#include "Util/ScopedFlagInvert.h"

#include <QTimer>

#include <algorithm>
#include <set>
#include <utility>

namespace {

// A selected item stands above the others.
void orderBySelection(TimelineScene::ClipItem* item)
{
    qreal const z = item->isSelected() ? 10 : 0;
    if (item->zValue() != z)
        item->setZValue(z);
}

} // namespace

using Zanvel::Util::ScopedFlagInvert;

// The first clip of the sound track linked to each clip, in the order of the links.
std::map<Timeline::Clip const*, Timeline::Clip const*> TimelineScene::videoSounds(Timeline::Object const& document)
{
    std::map<Timeline::Clip const*, Timeline::Clip const*> sounds;
    for (auto const& [slave, link] : document.links)
    {
        Timeline::ClipTiming const* const timing = document.timingOf(slave);
        if (timing && timing->track == Timeline::VideoSoundTrack)
            sounds.emplace(link.master, slave);
    }
    return sounds;
}

QList<TimelineScene::ClipItem*> TimelineScene::selectedClips(int most) const
{
    QList<ClipItem*> clips;
    for (QGraphicsItem* item : selectedItems())
    {
        if (clips.size() == most)
            break;
        if (auto* const clip = dynamic_cast<ClipItem*>(item))
            clips.append(clip);
    }
    return clips;
}

void TimelineScene::selectTrack(Timeline::TrackType track)
{
    Timeline::Object const* const document = timeline();
    if (editInProgress() || !document)
        return;
    auto chain = change();
    for (Timeline::Clip const* clip : selection().selected)
        chain.unselect(clip);
    for (auto const& entry : document->clips)
    {
        if (entry.second.track == track)
            chain.select(entry.first);
    }
}

// From the clip selected last (or from its video clip, when that is selected with it) to the
// next one that way; with nothing selected, to the topmost, then leftmost, visible clip. The
// play head goes to where the clip shows.
void TimelineScene::makeStep(StepMaker::Direction direction)
{
    if (editInProgress())
        return;
    ClipItem* next = nullptr;
    if (!selectedClips().isEmpty() && lastSelectedClip)
    {
        ClipItem* start = items.value(lastSelectedClip);
        Timeline::Object const* const document = timeline();
        if (start && document && start->timing().track == Timeline::VideoSoundTrack)
        {
            Timeline::Link const* const link = document->linkOf(lastSelectedClip);
            ClipItem* const master = link ? items.value(link->master) : nullptr;
            if (master && master->isSelected())
                start = master;
        }
        next = start ? dynamic_cast<ClipItem*>(stepMaker.nextStepItem(start, direction)) : nullptr;
    }
    else
    {
        QList<ClipItem*> visible;
        for (QGraphicsItem* item :
             QGraphicsScene::items(visibleClipsArea(), Qt::IntersectsItemShape, Qt::DescendingOrder))
        {
            if (auto* const clip = dynamic_cast<ClipItem*>(item); clip && clip->clip && clip->isVisible())
                visible.append(clip);
        }
        auto const first = std::min_element(visible.cbegin(), visible.cend(), YXOrder());
        next = first != visible.cend() ? *first : nullptr;
    }
    if (!next)
        return;
    clearSelection();
    next->setSelected(true);
    next->ensureVisible(QRectF(), 50, 50);
    markerUserChange(next->timing().timestamp + next->leftShift());
}

// The one clip a tool edits: a lone selected clip, or a video clip selected with its sound. It
// gets the resize handles, unless it is the sound of a video clip; a recording has no clip and
// gets neither.
void TimelineScene::updateEditedItem()
{
    QList<ClipItem*> const selected = selectedClips(3);
    ClipItem* candidate = selected.size() == 1 ? selected.first() : nullptr;
    if (selected.size() == 2)
    {
        for (int index : {0, 1})
        {
            int const track = selected[index]->timing().track;
            if ((track == Timeline::VideoTrack || track == Timeline::OverlayTrack)
                && selected[1 - index]->timing().track == Timeline::VideoSoundTrack)
                candidate = selected[index];
        }
    }
    if (editedItem)
    {
        editedItem->setHighlight(editedItem->highlightBits() & ~ClipItem::HighlightEdited);
        editedItem = nullptr;
        resizeDecoration->enableResize(nullptr);
    }
    if (!candidate || !candidate->clip || moveController->dragInProgress())
        return;
    editedItem = candidate;
    editedItem->setHighlight(editedItem->highlightBits() | ClipItem::HighlightEdited);
    if (editedItem->timing().track != Timeline::VideoSoundTrack)
        resizeDecoration->enableResize(editedItem);
}

// Selected clips stand over the others; during an edit the order the edit gave stays.
void TimelineScene::updateZOrder()
{
    if (editInProgress())
        return;
    for (auto const& [clip, item] : items)
        orderBySelection(item);
}

// One walk over the items of a document of thousands of clips, not one for each.
// The items are ordered once no edit runs: until then they stay due. Ordering an item may note
// it again, for the next time.
void TimelineScene::followItemStates()
{
    bool const ordered = !editInProgress();
    std::set<Timeline::Clip const*> const due = ordered ? std::exchange(itemStatesDue, {}) : itemStatesDue;
    for (Timeline::Clip const* clip : due)
    {
        ClipItem* const item = items.value(clip);
        if (item && !item->isVisible())
            hiddenByDocument.insert(clip);
        else
            hiddenByDocument.erase(clip);
        if (item && ordered)
            orderBySelection(item);
    }
}

void TimelineScene::selectAll()
{
    Timeline::Object const* const document = timeline();
    if (editInProgress() || !document)
        return;
    auto chain = change();
    for (auto const& entry : document->clips)
        chain.select(entry.first);
}

// The graphics selection goes to the model; in a multiple selection a transition stands for its
// clip.
void TimelineScene::onSelectionChanged()
{
    if (selectionGuard || recordingItem)
        return;
    TransitionItem* const previous = selectedTransition;
    selectedTransition = nullptr;
    QList<QGraphicsItem*> const selected = selectedItems();
    auto* const lone = selected.size() == 1 ? dynamic_cast<TransitionItem*>(selected.first()) : nullptr;
    if (lone)
    {
        selectedTransition = lone;
    }
    else
    {
        for (QGraphicsItem* item : selected)
        {
            if (auto* const transition = dynamic_cast<TransitionItem*>(item))
            {
                transition->setSelected(false);
                transition->ownerItem()->setSelected(true);
            }
        }
    }
    if (selectedTransition != previous)
        emit transitionSelected(selectedTransition ? selectedTransition->ownerItem()->clip : nullptr);

    std::set<Timeline::Clip const*> shown;
    for (ClipItem* item : selectedClips())
    {
        if (item->clip)
            shown.insert(item->clip);
    }
    auto const& modelSelection = selection().selected;
    auto const fresh = std::find_if(shown.cbegin(), shown.cend(),
                                    [&modelSelection](Timeline::Clip const* clip) { return modelSelection.count(clip) == 0; });
    lastSelectedClip = fresh != shown.cend() ? *fresh : nullptr;
    if (std::equal(shown.cbegin(), shown.cend(), modelSelection.cbegin(), modelSelection.cend()))
        return;
    auto chain = change();
    for (Timeline::Clip const* clip : modelSelection)
        chain.unselect(clip);
    for (Timeline::Clip const* clip : shown)
        chain.select(clip);
}

// Whether the selected items are the items of those clips and nothing else: a change of what
// can be selected tells the selection again, and thousands of items need not be selected anew.
bool TimelineScene::showsExactly(std::set<Timeline::Clip const*> const& clips) const
{
    QList<QGraphicsItem*> const selected = selectedItems();
    std::size_t shownItems = 0;
    for (Timeline::Clip const* clip : clips)
    {
        ClipItem* const item = items.value(clip);
        if (item && !item->isSelected())
            return false;
        shownItems += item ? 1 : 0;
    }
    return static_cast<std::size_t>(selected.size()) == shownItems;
}

// The model's selection is shown with the sound of every selected video or overlay clip; when
// that widened it, the wider selection goes back to the model once the current event is done.
void TimelineScene::selectionChanged(Timeline::Clip const*)
{
    Timeline::Object const* const document = timeline();
    std::set<Timeline::Clip const*> shown;
    auto const& modelSelection = selection().selected;
    if (document)
    {
        std::map<Timeline::Clip const*, Timeline::Clip const*> const sounds = videoSounds(*document);
        for (Timeline::Clip const* clip : modelSelection)
        {
            Timeline::ClipTiming const* const timing = document->timingOf(clip);
            if (!timing)
                continue;
            shown.insert(clip);
            auto const sound = sounds.find(clip);
            if ((timing->track == Timeline::VideoTrack || timing->track == Timeline::OverlayTrack)
                && sound != sounds.end())
                shown.insert(sound->second);
        }
    }
    bool const widened = !std::equal(shown.cbegin(), shown.cend(), modelSelection.cbegin(), modelSelection.cend());
    if (selectionGuard)
        return;
    {
        ScopedFlagInvert const guard(selectionGuard);
        if (!showsExactly(shown))
        {
            clearSelection();
            for (Timeline::Clip const* clip : shown)
            {
                if (ClipItem* const item = items.value(clip))
                    item->setSelected(true);
            }
        }
        lastSelectedClip = shown.empty() ? nullptr : *shown.cbegin();
    }
    updateEditedItem();
    updateZOrder();
    if (widened)
        QTimer::singleShot(0, this, &TimelineScene::onSelectionChanged);
}

void TimelineScene::copy()
{
    if (Timeline::Object const* const document = timeline())
        sendClipboard(document, State::CopyPaste<Timeline::Object>::Copy, 0);
}

void TimelineScene::cut()
{
    Timeline::Object const* const document = timeline();
    if (document && !editLocked())
        sendClipboard(document, State::CopyPaste<Timeline::Object>::Cut, 0);
}

// At the play head; at 0 without one.
void TimelineScene::paste()
{
    Timeline::Object const* const document = timeline();
    if (!document || editLocked())
        return;
    Composition::Object const* const composition = document->composition;
    long long const position = composition && composition->marker ? composition->marker->position : 0;
    sendClipboard(document, State::CopyPaste<Timeline::Object>::Paste, position);
}

void TimelineScene::sendClipboard(Timeline::Object const* document, std::uint32_t action, long long position)
{
    State::CopyPaste<Timeline::Object> request;
    request.target = document;
    request.action = action;
    request.position = position;
    State::View<Timeline::Object>::publish(request);
}

// A selected transition goes alone; otherwise every selected clip, in one change.
void TimelineScene::remove()
{
    Timeline::Object const* const document = timeline();
    if (!document || editLocked())
        return;
    if (selectedTransition)
    {
        removeTransition(selectedTransition->ownerItem()->clip);
        return;
    }
    auto const& modelSelection = selection().selected;
    if (modelSelection.empty())
        return;
    Message::View<Timeline::Object>::SetterChain removal(*this, document);
    for (Timeline::Clip const* clip : modelSelection)
        removal->removeClip(clip);
}
