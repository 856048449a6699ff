#pragma once

#include "Composition/Controller.h"
#include "Composition/View.h"
#include "Connection/Synchronizer.h"
#include "Core/ExecutorFactory.h"
#include "Effect/Helper.h"
#include "Media/Controller.h"
#include "Media/SourceController.h"
#include "Ruler/Controller.h"
#include "State/Controller.h"
#include "State/View.h"
#include "Task/Controller.h"
#include "Timeline/Controller.h"
#include "Timeline/View.h"

#include <QString>

#include <memory>

namespace Composition {
class Marker;
} // namespace Composition

// The model controllers of the program, in the order of its start; torn down in reverse.
struct HarnessControllers
{
    Connection::Synchronizer synchronizer;
    Task::Controller tasks;
    Core::ExecutorFactory executors;
    Media::Controller media{&executors, &executors, &executors};
    Composition::Controller compositions;
    State::Controller state;
    Media::SourceController sources;
    Timeline::Controller timelines;
    Effect::Helper effects;
    Ruler::Controller rulers;
};

// The user's document and what the player and the window would do with it here: the play head
// of its composition, and the document state's save, load, undo and redo.
class HarnessDocument
    : public Timeline::View
    , public Composition::MarkerView
    , public Composition::CompositionView
    , public State::View<Timeline::Object>
{
public:
    HarnessDocument();
    ~HarnessDocument() override;

    Timeline::Object const* document() const;
    void save(QString const& path);
    void load(QString const& path);
    void undo();
    void redo();

protected:
    using Timeline::View::timelineChanged;
    void timelineChanged(Timeline::Object const* timeline, Timeline::Object const* old,
                         Timeline::Object const* now) override;

private:
    void sendSaveLoad(QString const& path, std::uint32_t action);
    void sendUndoRedo(std::uint32_t action);
    // The play head goes into the document's composition once it has one.
    void attachPlayHead(Composition::Object const* composition);

    Timeline::Object const* timeline = nullptr;
    State::Object<Timeline::Object> stateRecord;
    std::unique_ptr<Composition::Marker> head;
    Composition::Object const* attached = nullptr;
};
