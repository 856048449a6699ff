#pragma once

#include "State/Controller.h"

#include "Timeline/Clip.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QUndoCommand>

namespace State {

// The undo step of a change of one clip's volume or attachments (title preset, transition,
// effects, rhythm). It keeps both sides of the clip and the archive bytes of every attachment
// they point to; undo and redo give the live clip of the id new attachments made from those
// bytes. The pointers inside the two copies serve only as keys of the byte maps.
class Controller::ClipCommand : public QUndoCommand
{
public:
    ClipCommand(Controller& controller, Timeline::Object const* timeline, long long clipId,
                Timeline::Clip const* before, Timeline::Clip const* after);

    ClipCommand(ClipCommand const&) = delete;
    ClipCommand& operator=(ClipCommand const&) = delete;

    void undo() override;
    void redo() override;

    // Whether the change of `old` into `now` is one a clip step records.
    static bool recordable(Timeline::Clip const& old, Timeline::Clip const& now);

private:
    using Archives = QMap<void const*, QByteArray>;

    void dumpTransitions();
    void dumpOverlays();
    void dumpEffects();
    void dumpBeats();
    static QByteArray dumpObject(Serialize::ISerializable const* object);

    Controller& controller;
    long long clipId;
    Timeline::Clip before;
    Timeline::Clip after;
    Archives transitions;
    Archives overlays;
    Archives beats;
    QList<QByteArray> effectsBefore;
    QList<QByteArray> effectsAfter;
};

} // namespace State
