#pragma once

#include "TestWaits.h"

#include "Composition/Controller.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Connection/Synchronizer.h"
#include "Composition/RangeLinks.h"
#include "Connection/View.h"
#include "Effect/Details/AddDefaultPiPEffectRequest.h"
#include "Effect/Helper.h"
#include "Effect/Object.h"
#include "Media/Audio.h"
#include "Media/File.h"
#include "Media/Source.h"
#include "Media/Video.h"
#include "Message/Publisher.h"
#include "Message/Subscriber.h"
#include "Message/View.h"
#include "Selection/View.h"
#include "Timeline/Clip.h"
#include "Timeline/Controller.h"
#include "Timeline/Object.h"
#include "Timeline/SplitRequest.h"
#include "Timeline/TitleAddRequest.h"
#include "Timeline/TransitionAddRequest.h"
#include "Title/Preset.h"
#include "Transition/Object.h"
#include "Types/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace EditTest {

using Timeline::Clip;
using Timeline::ClipTiming;

// How often the objects of each name were deleted.
using Deletions = std::map<std::string, int>;

// The group of the picture-in-picture kinds, and the kind itself.
std::uint32_t constexpr pipGroup = 32769;
std::uint32_t constexpr pipKind = 12;

// A transition that counts its deletion under its name.
class CountedTransition : public Transition::Object
{
public:
    CountedTransition(std::string name, Deletions& deletions)
        : m_name(std::move(name))
        , m_deletions(deletions)
    {
    }

    ~CountedTransition() override
    {
        ++m_deletions[m_name];
    }

private:
    std::string m_name;
    Deletions& m_deletions;
};

// An effect that counts its deletion under its tag; `kind` 0 is a picture effect, 1 a sound
// effect.
class CountedEffect : public Effect::Object
{
public:
    CountedEffect(std::string name, std::uint32_t group, Deletions& deletions, int kind = 0)
        : m_kind(kind)
        , m_deletions(deletions)
    {
        tag = std::move(name);
        uniqueId = group;
    }

    ~CountedEffect() override
    {
        ++m_deletions[tag];
    }

    int type() const override
    {
        return m_kind;
    }

private:
    int m_kind;
    Deletions& m_deletions;
};

// Answers the picture-in-picture request before the effect helper does, with one
// picture-in-picture effect that counts its deletion. The request has no target and so arrives
// twice; the second delivery, and the helper, find the effect and add nothing.
class PiPEffects : public Message::Subscriber<Effect::Details::AddDefaultPiPEffectRequest>
{
public:
    explicit PiPEffects(Deletions& deletions)
        : Message::Details::Agent("PiPEffects")
        , m_deletions(deletions)
    {
        subscribe(static_cast<Effect::Object const*>(nullptr));
    }

    void notify(Effect::Details::AddDefaultPiPEffectRequest const& request) override
    {
        ++deliveries;
        if (request.list == nullptr)
            return;
        for (Effect::Object const* effect : *request.list)
        {
            if (effect != nullptr && effect->uniqueId == pipGroup)
                return;
        }
        auto* const effect = new CountedEffect("pip", pipGroup, m_deletions);
        effect->id = pipKind;
        request.list->push_back(effect);
    }

    int deliveries = 0;

private:
    Deletions& m_deletions;
};

// The editor side of timelines: offers new ones to their owner and proposes edits.
class TimelineEditor : public Message::View<Timeline::Object>
{
public:
    TimelineEditor()
        : Message::Details::Agent("TimelineEditor")
    {
    }

    void offer(Timeline::Object* timeline)
    {
        doAdd(timeline, false);
    }

    void drop(Timeline::Object const* timeline)
    {
        doRemove(timeline);
    }
};

using TimelineEdit = Message::View<Timeline::Object>::SetterChain;

// The editor side of clip records: proposes changes to the clips' engines.
class ClipEditor : public Message::View<Timeline::Clip>
{
public:
    ClipEditor()
        : Message::Details::Agent("ClipEditor")
    {
    }
};

using ClipEdit = Message::View<Timeline::Clip>::SetterChain;

// What the timeline scene sends.
class SceneRequests
    : public Message::Publisher<Timeline::TransitionAddRequest, Timeline::TitleAddRequest, Timeline::SplitRequest>
{
public:
    SceneRequests()
        : Message::Details::Agent("SceneRequests")
    {
    }
};

// Another view of the clip selection, which sees what the controller selected once it lists
// the clips.
class ClipSelection : public Selection::View<Timeline::Clip>
{
public:
    ClipSelection()
        : Message::Details::Agent("ClipSelection")
    {
    }

    std::set<Clip const*> selectedOf(Timeline::Object const* timeline)
    {
        std::vector<Clip const*> clips;
        for (auto const& entry : timeline->clips)
            clips.push_back(entry.first);
        std::vector<Clip const*> none;
        observeChanges(clips.begin(), clips.end(), none.begin(), none.end());
        return selection().selected;
    }
};

// Lists a range as a source of links of kind B, and so sees the links that other views made
// for it; it can also link the range itself.
template <class B>
class RangeProbe : public Connection::View<Composition::Range, B>
{
public:
    explicit RangeProbe(Composition::Range const* range)
        : Message::Details::Agent("RangeProbe")
        , m_range(range)
    {
        this->addSource(range);
    }

    std::set<B const*> targets() const
    {
        return this->targetsOf(m_range);
    }

    void attach(B const* target)
    {
        this->addConnection(m_range, target);
    }

    void detach(B const* target)
    {
        this->removeConnection(m_range, target);
    }

    // How often a link of the range was made since the probe listed it.
    int linksMade = 0;

protected:
    void connectionAdded(Composition::Range const*, B const*) override
    {
        ++linksMade;
    }

private:
    Composition::Range const* m_range;
};

// Where one range of a composition lies.
struct Placement
{
    long long from = 0;
    long long to = 0;
    int level = 0;
    int zValue = 0;

    bool operator<(Placement const& other) const
    {
        return std::tie(from, to, level, zValue) < std::tie(other.from, other.to, other.level, other.zValue);
    }

    bool operator==(Placement const& other) const
    {
        return !(*this < other) && !(other < *this);
    }
};

inline std::ostream& operator<<(std::ostream& out, Placement const& placement)
{
    return out << "{" << placement.from << ", " << placement.to << ", level " << placement.level << ", z "
               << placement.zValue << "}";
}

inline Placement placementOf(Composition::Range const& range)
{
    return Placement{range.from, range.to, range.level, range.zValue};
}

// A media file as it is once opened: its composition plays the file from `start` of its root
// range. Nothing answers for the record; the clip engines only read it.
struct OpenedFile
{
    explicit OpenedFile(long long start)
    {
        root.from = start;
        root.to = start + 60000;
        composition.range = &root;
        composition.ranges = {&root};
        composition.video = &video;
        composition.audio = &audio;
        file.isOpened = true;
        file.composition = &composition;
    }

    Media::Video video;
    Media::Audio audio;
    Composition::Range root;
    Composition::Object composition;
    Media::File file;
};

// The timing fields a slave on the video-sound track shares with its master.
inline std::vector<long long> sharedTiming(ClipTiming const& timing)
{
    return {timing.trackLevel,         timing.timestamp,     timing.sourceDuration,
            timing.sourcePosition,     timing.duration,      timing.transitionDuration,
            timing.fadeInDuraion,      timing.fadeOutDuraion};
}

// The controllers of a running program and the parts of an editor that talk to them. Every
// timeline a test offers is removed again, through its owner, when the test ends.
class TimelineEditing : public testing::Test
{
protected:
    ~TimelineEditing() override
    {
        for (Timeline::Object const* timeline : offered)
            editor.drop(timeline);
        pumpAWhile();
    }

    // A timeline that no one owns yet; the test fills it and offers it.
    Timeline::Object* draft()
    {
        drafts.push_back(std::make_unique<Timeline::Object>());
        return drafts.back().get();
    }

    // Hands the draft to the controller, which owns it from then on.
    Timeline::Object const* offer(Timeline::Object* timeline)
    {
        for (auto entry = drafts.begin(); entry != drafts.end(); ++entry)
        {
            if (entry->get() == timeline)
            {
                entry->release();
                drafts.erase(entry);
                break;
            }
        }
        editor.offer(timeline);
        offered.push_back(timeline);
        return timeline;
    }

    // Removes the timeline through its owner.
    void remove(Timeline::Object const* timeline)
    {
        offered.erase(std::remove(offered.begin(), offered.end(), timeline), offered.end());
        editor.drop(timeline);
    }

    Timeline::Object const* emptyTimeline()
    {
        return offer(draft());
    }

    // A video clip with a source of that length, or a photo with none.
    static Clip* video(long long sourceDuration)
    {
        auto* const clip = new Clip;
        clip->type = Clip::VideoClip;
        clip->sourceDuration = sourceDuration;
        return clip;
    }

    static Clip* photo()
    {
        auto* const clip = new Clip;
        clip->type = Clip::VideoClip;
        clip->unlimitedDuration = true;
        return clip;
    }

    static Clip* sound(long long sourceDuration)
    {
        auto* const clip = new Clip;
        clip->type = Clip::AudioClip;
        clip->sourceDuration = sourceDuration;
        return clip;
    }

    static Clip* title()
    {
        auto* const clip = new Clip;
        clip->type = Clip::TitleClip;
        clip->unlimitedDuration = true;
        return clip;
    }

    // Three video clips of 5 s, end to end on the video track from 0.
    static std::vector<Clip const*> placeThreeVideoClips(Timeline::Object& content)
    {
        std::vector<Clip const*> clips;
        for (int index = 0; index < 3; ++index)
            clips.push_back(place(content, video(5000), Timeline::VideoTrack, 5000 * index, 5000));
        return clips;
    }

    // Enters the clip into the content at a place; a clip with a source plays it from its
    // start at normal speed.
    static Clip const* place(Timeline::Object& content, Clip* clip, int track, long long start, long long duration,
                             long long transition = 0, int level = 0)
    {
        clip->timeline = &content;
        ClipTiming timing;
        timing.track = track;
        timing.trackLevel = level;
        timing.timestamp = start;
        timing.duration = duration;
        timing.sourceDuration = clip->unlimitedDuration ? duration : clip->sourceDuration;
        timing.transitionDuration = transition;
        content.clips[clip] = timing;
        return clip;
    }

    // Links the slave to the master at the distance their starts have in the content.
    static void link(Timeline::Object& content, Clip const* slave, Clip const* master)
    {
        content.links[slave] = Timeline::Link(master, content.clips.at(slave).timestamp - content.clips.at(master).timestamp);
    }

    // The clips of a track by start.
    static std::vector<Clip const*> track(Timeline::Object const* timeline, int number)
    {
        std::vector<Clip const*> clips;
        for (auto const& entry : timeline->trackTiming(number))
            clips.push_back(entry.second);
        return clips;
    }

    static std::vector<long long> starts(Timeline::Object const* timeline, std::vector<Clip const*> const& clips)
    {
        std::vector<long long> values;
        for (Clip const* clip : clips)
            values.push_back(timeline->clips.at(clip).timestamp);
        return values;
    }

    // The ranges that the timeline's composition lists besides its root range and the ranges
    // of its clips: the black and silent ones.
    static std::vector<Composition::Range const*> emptyRangeRecords(Timeline::Object const* timeline)
    {
        std::vector<Composition::Range const*> ranges;
        if (timeline->composition == nullptr)
            return ranges;
        std::set<Composition::Range const*> clipRanges;
        for (auto const& entry : timeline->clips)
            clipRanges.insert(entry.first->range);
        for (Composition::Range const* range : timeline->composition->ranges)
        {
            if (range != timeline->composition->range && clipRanges.count(range) == 0)
                ranges.push_back(range);
        }
        return ranges;
    }

    static std::multiset<Placement> emptyRanges(Timeline::Object const* timeline)
    {
        std::multiset<Placement> placements;
        for (Composition::Range const* range : emptyRangeRecords(timeline))
            placements.insert(placementOf(*range));
        return placements;
    }

    // The single source a range is linked to, or null.
    template <class T>
    static Media::Source<T> const* sourceOf(Composition::Range const* range)
    {
        RangeProbe<Media::Source<T>> const probe(range);
        std::set<Media::Source<T> const*> const targets = probe.targets();
        return targets.size() == 1 ? *targets.begin() : nullptr;
    }

    static bool lists(Timeline::Object const* timeline, Clip const* clip)
    {
        return timeline->composition != nullptr && timeline->composition->ranges.count(clip->range) != 0;
    }

    // Runs the deferred work of the controllers.
    static void settle()
    {
        pumpAWhile();
    }

    Timeline::Controller::ClipEngine const* engineOf(Clip const* clip) const
    {
        return controller.clipEngine(clip);
    }

    Deletions deleted;
    OpenedFile opened{100};
    Connection::Synchronizer synchronizer;
    Composition::Controller compositions;
    // Subscribed before the helper, so that its effect is the one the clip gets.
    PiPEffects pip{deleted};
    Effect::Helper effects;
    Timeline::Controller controller;
    TimelineEditor editor;
    ClipEditor clipEditor;
    SceneRequests scene;

private:
    std::vector<std::unique_ptr<Timeline::Object>> drafts;
    std::vector<Timeline::Object const*> offered;
};

} // namespace EditTest
