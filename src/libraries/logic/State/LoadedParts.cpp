/*
 * Lists the objects reachable from a set of clips, keyed by whole-object address, so that one met
 * twice is noticed yet deleted once. The constructor does the whole walk: the project, then each
 * clip with its parts, then each distinct file with its tracks and composition. Deletion later
 * works from that list alone and follows no pointers between the objects.
 */
#include "State/LoadedParts.h"

#include "BeatDetection/Object.h"
#include "Composition/Marker.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Effect/Object.h"
#include "Media/AudioTrack.h"
#include "Media/File.h"
#include "Media/VideoTrack.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include <algorithm>
#include <deque>

namespace State {

namespace {

// Whether the format is one of the tracks, compared as whole objects.
template <class Format, class Track>
bool isTrackOf(Format const* format, std::deque<Track const*> const& tracks)
{
    // A dynamic_cast to void gives the address of the most derived object, so a format and a track
    // reached through different bases still compare equal.
    void const* const whole = dynamic_cast<void const*>(format);
    return std::any_of(tracks.begin(), tracks.end(),
                       [whole](Track const* track) { return track != nullptr && dynamic_cast<void const*>(track) == whole; });
}

} // namespace

LoadedParts::LoadedParts(Timeline::Object const& project, std::set<Timeline::Clip const*> const& clips)
{
    // Listed with null, so meeting the project again counts as shared while deleting its entry
    // does nothing.
    m_objects.emplace(dynamic_cast<void const*>(&project), nullptr);
    // Collected in a set first: two clips playing one file are normal and must not count as
    // sharing.
    std::set<Media::File const*> files;
    for (Timeline::Clip const* clip : clips)
    {
        addClip(*clip);
        if (clip->file != nullptr)
            files.insert(clip->file);
    }
    for (Media::File const* file : files)
    {
        add(file);
        addFile(*file);
    }
}

void LoadedParts::destroy()
{
    for (auto const& entry : m_objects)
        delete entry.second;
    m_objects.clear();
}

void LoadedParts::add(Serialize::ISerializable const* object)
{
    if (object == nullptr)
        return;
    // emplace keeps an existing entry, so an object met as a transition and again as an overlay
    // has one entry and sets m_shared.
    if (!m_objects.emplace(dynamic_cast<void const*>(object), object).second)
        m_shared = true;
}

// One effect listed twice by its own clip is deleted once by the clip's owner.
void LoadedParts::addClip(Timeline::Clip const& clip)
{
    add(&clip);
    add(clip.transition);
    add(clip.overlay);
    add(clip.rhythm);
    std::set<Effect::Object const*> const effects(clip.effects.begin(), clip.effects.end());
    for (Effect::Object const* effect : effects)
        add(effect);
}

void LoadedParts::addFile(Media::File const& file)
{
    for (Media::File::Track::Video const* track : file.videoTracks)
        add(track);
    for (Media::File::Track::Audio const* track : file.audioTracks)
        add(track);
    Composition::Object const* const composition = file.composition;
    if (composition == nullptr)
        return;
    add(composition);
    for (Composition::Marker const* marker : composition->markers)
        add(marker);
    for (Composition::Range const* range : composition->ranges)
        add(range);
    for (Media::Video const* video : composition->videos)
    {
        // The file's tracks were added above; adding one again here would report sharing for an
        // ordinary file.
        if (!isTrackOf(video, file.videoTracks))
            add(video);
    }
    for (Media::Audio const* audio : composition->audios)
    {
        if (!isTrackOf(audio, file.audioTracks))
            add(audio);
    }
}

} // namespace State
