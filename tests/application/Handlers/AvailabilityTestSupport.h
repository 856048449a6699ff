#pragma once

#include "ControlAvailabilityController.h"

#include "Composition/CompositionView.h"
#include "Composition/Marker.h"
#include "Composition/MarkerView.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Composition/RangeView.h"
#include "FilesTestSupport.h"
#include "State/Controller.h"
#include "Timeline/Clip.h"
#include "Timeline/TrackType.h"

#include <QAction>
#include <QObject>

#include <memory>
#include <set>
#include <vector>

namespace AvailabilityTest {

// What the player shows: a composition of its own from 0 to `length` ms with its play-head.
class Shown
    : public Composition::CompositionView
    , public Composition::MarkerView
    , public Composition::RangeView
{
public:
    explicit Shown(long long length);
    ~Shown() override;

    void moveTo(long long position);

    Composition::Object composition;
    Composition::Range root;
    Composition::Marker playHead;
};

// Edits the project's timeline as the timeline scene does: it offers it with its clips and
// selects clips.
class Editor : public TimelineFilesTest::TimelineUser
{
public:
    void select(std::vector<Timeline::Clip const*> const& clips);
    void unselect(std::vector<Timeline::Clip const*> const& clips);
    // An edit the document's undo history records.
    void setVolume(Timeline::Clip const* clip, int volume);
};

// A control that counts how often a pass sets it.
class CountingControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)

public:
    explicit CountingControl(QString const& condition);

    bool isEnabled() const { return enabled; }
    void setEnabled(bool value);

    bool enabled = true;
    int sets = 0;
};

// The timeline of the tests: clips of every kind, each of them `clipMs` long.
struct Clips
{
    static long long constexpr clipMs = 4000;

    // A video clip on the video track with its own sound below it, at the given start.
    std::pair<Timeline::Clip const*, Timeline::Clip const*> addVideoWithSound(long long start);
    Timeline::Clip const* add(int type, int track, long long start, long long transition = 0);

    Timeline::Object* timeline = new Timeline::Object;
};

// The program's controllers, the project timeline that the editor offers, the composition the
// player shows and the availability controller over them.
class AvailabilityFixture : public ::testing::Test
{
protected:
    AvailabilityFixture();
    ~AvailabilityFixture() override;

    // Hands the clips made so far over to the controllers as the project's timeline.
    void offerTimeline();
    // The deferred pass runs.
    static void settle();
    QAction* control(QString const& condition, bool hides = false);

    TimelineFilesTest::Program program;
    State::Controller states;
    Editor editor;
    Clips clips;
    Timeline::Object const* timeline = nullptr;
    Shown shown{10000};
    std::unique_ptr<Action::ControlAvailabilityController> availability
        = std::make_unique<Action::ControlAvailabilityController>();
    QObject controls;
};

} // namespace AvailabilityTest
