/*
 * Follows at most one playback record and checks the user's moves of the play head against the
 * first clip the edit controller gives access to. A move reaches checkPosition() at once, or waits
 * for the controller's load signal if a load is already scheduled, since the clip may change with
 * it. The check either breaks the clients' hold or emits playbackPositionChanged().
 */
#include "Edit/EditPlaybackTracker.h"

#include "Edit/ClipAccess.h"
#include "Edit/EditController.h"

#include "Composition/Marker.h"
#include "Composition/Range.h"
#include "Timeline/Clip.h"
#include "Zanvel/Util/ExclusiveClient.h"

EditPlaybackTracker::EditPlaybackTracker(Zanvel::Util::ExclusiveClient* client, EditController* editController,
                                         QObject* parent)
    : Message::Details::Agent("EditPlaybackTracker")
    , QObject(parent)
    , controller(editController)
    , editClient(client)
{
    if (controller != nullptr)
        connect(controller, &EditController::load, this, &EditPlaybackTracker::onControllerLoad);
}

EditPlaybackTracker::~EditPlaybackTracker() = default;

void EditPlaybackTracker::setPlayback(Playback::Object const* record)
{
    Playback::Object const* const followed = playback();
    if (record == followed)
        return;
    // Forgotten before the new record is observed, because playback() takes the first observed
    // record as the only one.
    if (followed != nullptr)
        playbackForget(followed);
    if (record != nullptr)
        playbackObserve(record);
}

void EditPlaybackTracker::playbackStarted(Playback::Object const*)
{
    if (editClient != nullptr && editClient->isInUse())
        editClient->breakAll();
}

void EditPlaybackTracker::positionChanged(Playback::Object const* record)
{
    if (editClient == nullptr || !editClient->isInUse() || record->position == nullptr || !record->position->user)
        return;
    // A later move overwrites the flag, so several moves before one load lead to a single check.
    positionCheckPending = controller != nullptr && controller->loadScheduled();
    if (!positionCheckPending)
        checkPosition();
}

Playback::Object const* EditPlaybackTracker::playback() const
{
    auto const& followed = Playback::Details::ObjectViewBase::records;
    return followed.empty() ? nullptr : followed.begin()->first;
}

void EditPlaybackTracker::onControllerLoad()
{
    bool const pending = positionCheckPending;
    positionCheckPending = false;
    if (pending)
        checkPosition();
}

void EditPlaybackTracker::checkPosition()
{
    Playback::Object const* const record = playback();
    if (record == nullptr || editClient == nullptr || !editClient->isInUse())
        return;
    Timeline::Clip const* const clip = controller != nullptr ? controller->access().firstClip() : nullptr;
    Composition::Marker const* const marker = record->position;
    // The range is half open: with a clip from 1000 to 2000, a marker at 1999 is inside and one at
    // 2000 ends the edit. Without a clip, range or marker the move is only reported.
    if (clip != nullptr && clip->range != nullptr && marker != nullptr
        && (marker->position < clip->range->from || marker->position >= clip->range->to))
    {
        editClient->breakAll();
        return;
    }
    emit playbackPositionChanged();
}
