#pragma once

#include "Composition/CompositionView.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Composition/RangeView.h"
#include "Media/Audio.h"
#include "Media/Video.h"
#include "Media/View.h"
#include "Playback/Object.h"
#include "Playback/View.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <ostream>
#include <vector>

class PlayerControlPanel;
class QWidget;

namespace PlayerTest {

// Whether the panel's LED display shows `ms` in the panel's own colours.
::testing::AssertionResult ledShows(PlayerControlPanel const& panel, long long ms);

// A drag across a widget's middle from a quarter to three quarters of its width, in steps with
// the left button held, as a mouse gives it.
void dragAcross(QWidget* widget, int steps);

// The playback owner's side as the player's widgets meet it: it adopts every playback record
// that is added and applies every change at once, as the playback controller does, and writes
// down what it was asked and what it heard of the play-head markers. The test plays the player:
// it moves a marker as the player reports positions and sets the owner's flags.
class PlaybackOwner : public Playback::View
{
public:
    struct Move
    {
        long long position;
        bool user;
    };

    PlaybackOwner();
    ~PlaybackOwner() override;

    // The first record held (the panel's), or null.
    Playback::Object const* record() const;

    void setBusy(Playback::Object const* record, bool busy);
    void setWaiting(Playback::Object const* record, bool waiting);
    // The player's own state change, as at the end of the composition.
    void setState(Playback::Object const* record, std::int32_t state);
    // A position the player reports: a change request to the marker's owner, not a user's.
    void report(Playback::Object const* record, long long position);

    // The state of every change asked of a record, in order.
    std::vector<std::int32_t> states;
    // The marker changes heard, in order.
    std::vector<Move> moves;

protected:
    using Playback::View::positionChanged;
    void changeRequested(Playback::Object* record, Playback::Object* value) override;
    void positionChanged(Playback::Object const* record) override;

private:
    template <class Edit>
    void edit(Playback::Object const* record, Edit change);
};

inline bool operator==(PlaybackOwner::Move const& a, PlaybackOwner::Move const& b)
{
    return a.position == b.position && a.user == b.user;
}

inline void PrintTo(PlaybackOwner::Move const& move, std::ostream* out)
{
    *out << "{" << move.position << (move.user ? ", user}" : ", player}");
}

// Owns compositions, each with a root range, a main video and a sound output, and applies their
// change requests at once, as the composition controller does.
class CompositionOwner
    : public Composition::CompositionView
    , public Composition::RangeView
    , public Media::View<Media::Video>
{
public:
    CompositionOwner();
    ~CompositionOwner() override;

    Composition::Object const* add(long long length, int width = 1920, int height = 1080);
    void setLength(Composition::Object const* composition, long long length);
    void setFrameSize(Composition::Object const* composition, int width, int height);
    // Drops the composition as an owner does before it deletes it.
    void remove(Composition::Object const* composition);

    // The number of change requests applied to the composition.
    int changesOf(Composition::Object const* composition) const;

protected:
    void changeRequested(Composition::Object* composition, Composition::Object* value) override;

private:
    struct Made
    {
        Composition::Object composition;
        Composition::Range range;
        Media::Video video;
        Media::Audio audio;
        int changes = 0;
    };
    Made* find(Composition::Object const* composition);
    Made const* find(Composition::Object const* composition) const;

    std::deque<Made> made;
};

} // namespace PlayerTest
