/*
 * Records changes of a clip's volume, transition, overlay, effects and rhythm, and applies them
 * again on undo and redo. clipChanged() creates a command that writes the attachments of both
 * states to bytes; undo() and redo() hand one state to Controller::clip(), which reads new objects
 * from those bytes into the live clip. The shared committing flag keeps changes made that way from
 * being recorded as new steps.
 */
#include "State/ControllerClipCommand.h"

#include "State/ControllerEngine.h"
#include "State/RestoreObject.h"

#include "Project/Bundle.h"

#include "BeatDetection/Object.h"
#include "Effect/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include <glog/logging.h>

#include <memory>
#include <stdexcept>

namespace State {

// The document's scheduled command becomes the parent and owns this one. The copied clips still
// hold pointers to their attachments, but after construction these serve only as keys to the
// bytes.
Controller::ClipCommand::ClipCommand(Controller& owner, Timeline::Object const* timeline, long long id,
                                     Timeline::Clip const* old, Timeline::Clip const* now)
    : QUndoCommand(owner.scheduledCommand(timeline))
    , controller(owner)
    , clipId(id)
    , before(*old)
    , after(*now)
{
    // The bytes are written now because the replaced attachments may be freed once the change is
    // through.
    dumpTransitions();
    dumpOverlays();
    dumpEffects();
    dumpBeats();
}

// Attachments are compared by pointer, so a part replaced by an equal one counts as a change. A
// change of the file alone is not recorded as a step.
bool Controller::ClipCommand::recordable(Timeline::Clip const& old, Timeline::Clip const& now)
{
    return old.overlay != now.overlay || old.volume != now.volume || old.transition != now.transition
        || old.effects != now.effects || old.rhythm != now.rhythm;
}

void Controller::ClipCommand::undo()
{
    controller.clip(clipId, &before, transitions, overlays, beats, effectsBefore);
}

void Controller::ClipCommand::redo()
{
    controller.clip(clipId, &after, transitions, overlays, beats, effectsAfter);
}

void Controller::ClipCommand::dumpTransitions()
{
    // With an unchanged transition both inserts use the same key and leave one entry. Going from
    // none to one gives two: null with empty bytes, and the new pointer with its bytes.
    transitions.insert(before.transition, dumpObject(before.transition));
    transitions.insert(after.transition, dumpObject(after.transition));
}

void Controller::ClipCommand::dumpOverlays()
{
    overlays.insert(before.overlay, dumpObject(before.overlay));
    overlays.insert(after.overlay, dumpObject(after.overlay));
}

void Controller::ClipCommand::dumpEffects()
{
    for (auto const& [clip, list] : {std::make_pair(&before, &effectsBefore), std::make_pair(&after, &effectsAfter)})
    {
        QMap<QString, QByteArray> images;
        // Effects are kept by position, since their order in the clip must come back as well.
        for (Effect::Object const* effect : clip->effects)
        {
            QByteArray bytes;
            WriteBundle(bytes, images, effect);
            list->append(bytes);
        }
    }
}

void Controller::ClipCommand::dumpBeats()
{
    beats.insert(before.rhythm, dumpObject(before.rhythm));
    beats.insert(after.rhythm, dumpObject(after.rhythm));
}

QByteArray Controller::ClipCommand::dumpObject(Serialize::ISerializable const* object)
{
    QByteArray bytes;
    if (object == nullptr)
        return bytes;
    QMap<QString, QByteArray> images;
    WriteBundle(bytes, images, object);
    return bytes;
}

// Records a change of a clip's volume or attachments. A clip the controller has not met yet
// gets its record here; a file the clip no longer plays leaves its record as a snapshot.
void Controller::clipChanged(Timeline::Clip const* changed, Timeline::Clip const* old)
{
    Timeline::Object const* const document = changed->timeline;
    if (engine(document) == nullptr)
        return;
    dropSnapshotOf(changed);
    if (old->file != changed->file && !committing)
    {
        clipRecord(changed);
        if (changed->file != nullptr)
            fileRecord(changed->file);
        fileLeft(old->file);
    }
    if (!ClipCommand::recordable(*old, *changed))
        return;
    // Comes before the test of committing, so that an undo or redo also marks a saved document as
    // changed, though it records no step.
    markAsDirty(document);
    if (committing)
        return;
    new ClipCommand(*this, document, clipRecord(changed).id, old, changed);
}

// Gives the live clip of the id the snapshot's volume and attachments made anew; the clip's
// owner frees those it replaces. Without a live clip nothing happens.
void Controller::clip(long long id, Timeline::Clip const* applying, QMap<void const*, QByteArray> const& transitions,
                      QMap<void const*, QByteArray> const& overlays, QMap<void const*, QByteArray> const& beats,
                      QList<QByteArray> const& effects)
{
    // Reached with the flag set when a new command is pushed: the clip already has the values, so
    // the first redo must change nothing.
    if (committing)
        return;
    auto const record = clipInfos.constFind(id);
    if (record == clipInfos.constEnd() || record->clip == nullptr)
        return;
    auto const storage = std::make_shared<Serialize::ObjectStorage>();
    bool restored = false;
    committing = true;
    try
    {
        // The chain lives inside the try block, so it ends before committing is cleared, even when
        // a part can not be read.
        Timeline::ClipView::SetterChain edit = clipChange(record->clip);
        edit->volume = applying->volume;
        edit->transition = restoreObject<Transition::Object>(transitions.value(applying->transition), *storage);
        edit->overlay = restoreObject<Overlay::Preset>(overlays.value(applying->overlay), *storage);
        edit->rhythm = restoreObject<BeatDetection::Object>(beats.value(applying->rhythm), *storage);
        edit->effects.clear();
        for (QByteArray const& bytes : effects)
            edit->effects.push_back(restoreObject<Effect::Object>(bytes, *storage));
        // Reached only when every part was read; keepParts() relies on this before it lets the old
        // storages go.
        restored = true;
    }
    catch (std::exception const& failure)
    {
        LOG(ERROR) << "Can not restore the attachments of a clip: " << failure.what();
    }
    committing = false;
    keepParts(id, storage, restored);
}

// Parts made anew in full replace every part the clip held before, so the storages of those
// go; after a failure some of them stay, and so do their storages.
void Controller::keepParts(long long id, Storage const& storage, bool replacedAll)
{
    // The record is looked up again, since the change just made may have led to the clip's
    // removal.
    auto const record = clipInfos.find(id);
    if (record == clipInfos.end() || record->clip == nullptr)
        return;
    if (replacedAll)
    {
        for (Storage& held : record->storages)
            retire(std::move(held));
        record->storages.clear();
    }
    // Added after a failure too, as some parts may already have been read into it: a clip with two
    // storages then has three, after a full restore just this one.
    record->storages.push_back(storage);
}

} // namespace State
