/*
 * Saves a timeline whose clips point at the same transition, effect, preset and rhythm, loads it
 * again and checks that each clip ends up with parts of its own. The loaded timeline has to be
 * offered to the controller, and its composition awaited, before the parts are gathered and
 * compared. Removal comes last, so that the deletion of the parts runs within the test too.
 */
#include "EditTestSupport.h"

#include "BeatDetection/Object.h"
#include "Project/Bundle.h"
#include "Project/DeserializeHolder.h"
#include "Timeline/TrackType.h"

#include "serialize/IDeserializer.h"
#include "serialize/ObjectStorage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

using namespace EditTest;
using Timeline::TitleTrack;
using Timeline::VideoTrack;

// The parts of the clips of a timeline, of one kind, each once.
template <class Part, class Field>
std::vector<Part const*> partsOf(Timeline::Object const* timeline, Field field)
{
    // A part held by two clips is entered twice, which is what lets allDistinct notice sharing;
    // null parts are left out.
    std::vector<Part const*> parts;
    for (auto const& entry : timeline->clips)
    {
        for (Part const* part : field(*entry.first))
        {
            if (part != nullptr)
                parts.push_back(part);
        }
    }
    return parts;
}

template <class Part>
bool allDistinct(std::vector<Part const*> const& parts)
{
    // The set merges equal pointers: one effect held by two clips gives a set of 1 against a list
    // of 2.
    return std::set<Part const*>(parts.begin(), parts.end()).size() == parts.size();
}

// A project file may name one transition, effect, title preset or rhythm from several clips;
// each clip's engine deletes its own parts, so closing such a project freed them twice.
TEST_F(TimelineEditing, ClipsOfALoadedProjectThatSharePartsGetPartsOfTheirOwn)
{
    Transition::Object transition;
    Effect::Object effect;
    Overlay::Preset preset;
    BeatDetection::Object rhythm;
    Timeline::Object written;
    Clip first;
    Clip second;
    Clip firstTitle;
    Clip secondTitle;
    for (Clip* clip : {&first, &second})
    {
        clip->type = Clip::VideoClip;
        clip->sourceDuration = 5000;
        clip->transition = &transition;
        clip->effects = {&effect};
        clip->rhythm = &rhythm;
    }
    for (Clip* clip : {&firstTitle, &secondTitle})
    {
        clip->type = Clip::TitleClip;
        clip->unlimitedDuration = true;
        clip->overlay = &preset;
    }
    // The first clip ends at 5000 and the second starts at 4000, so they overlap by the 1000 of
    // the transition.
    place(written, &first, VideoTrack, 0, 5000, 1000);
    place(written, &second, VideoTrack, 4000, 5000);
    place(written, &firstTitle, TitleTrack, 0, 2000);
    place(written, &secondTitle, TitleTrack, 3000, 2000);
    QTemporaryDir folder;
    QString const path = folder.filePath("shared.pelproj");
    ASSERT_TRUE(State::WriteBundle(path, &written));

    Serialize::ObjectStorage storage;
    Serialize::ISerializable* root = nullptr;
    {
        State::DeserializeHolder holder(path, storage);
        static_cast<Serialize::IDeserializer&>(holder) & root;
    }
    // The cast gives null both for a missing root and for one of another type, so the next check
    // covers both.
    auto* const loaded = dynamic_cast<Timeline::Object*>(root);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->clips.size(), 4u);
    // The loaded timeline is not among the drafts, so offer only hands it over and records it for
    // removal by the fixture.
    Timeline::Object const* const timeline = offer(loaded);
    ASSERT_TRUE(waitUntil([timeline] { return timeline->composition != nullptr; }));

    auto const transitions = partsOf<Transition::Object>(timeline, [](Clip const& clip) {
        return std::vector<Transition::Object const*>{clip.transition};
    });
    auto const effects = partsOf<Effect::Object>(timeline, [](Clip const& clip) {
        return std::vector<Effect::Object const*>(clip.effects.begin(), clip.effects.end());
    });
    auto const presets = partsOf<Overlay::Preset>(timeline, [](Clip const& clip) {
        return std::vector<Overlay::Preset const*>{clip.overlay};
    });
    auto const rhythms = partsOf<BeatDetection::Object>(timeline, [](Clip const& clip) {
        return std::vector<BeatDetection::Object const*>{clip.rhythm};
    });
    // Distinctness alone would also hold for empty lists; the counts show that neither clip of a
    // pair lost its part.
    EXPECT_EQ(transitions.size(), 2u);
    EXPECT_EQ(effects.size(), 2u);
    EXPECT_EQ(presets.size(), 2u);
    EXPECT_EQ(rhythms.size(), 2u);
    EXPECT_TRUE(allDistinct(transitions));
    EXPECT_TRUE(allDistinct(effects));
    EXPECT_TRUE(allDistinct(presets));
    EXPECT_TRUE(allDistinct(rhythms));

    // Closing the project deletes every part once; a shared one would be deleted twice.
    remove(timeline);
    // Runs the deferred work here; remove has already struck the timeline off the fixture's list,
    // so it is not dropped again.
    settle();
}

} // namespace
