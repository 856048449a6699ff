#pragma once

#include "AudioListModel.h"

#include "Composition/CompositionView.h"
#include "Composition/RangeView.h"
#include "Connection/View.h"
#include "Device/View.h"
#include "Media/Source.h"
#include "Media/View.h"
#include "Playback/View.h"

namespace Composition {
class Marker;
class Object;
class Range;
} // namespace Composition

// The preview player of the track list: a composition of its own (a root range and one content
// range over a track, a marker, a stereo 44.1 kHz output), a playback record and an audio output
// device. The composition and playback controllers keep the composition and the playback
// record; the rest belongs here. The whole file of the track plays, at the track's volume.
class AudioListModel::PreviewPlayer
    : public Playback::View
    , public Composition::RangeView
    , public Composition::CompositionView
    , public Media::View<Media::Audio>
    , public Connection::View<Composition::Range, Media::Source<Media::Audio>>
    , public Device::View<Device::Output<Media::Audio>>
{
public:
    explicit PreviewPlayer(AudioListModel& model);
    ~PreviewPlayer() override;

    // The playback record, once the playback controller has taken it; null without one.
    Playback::Object const* playback() const;
    bool isPlaying() const;
    // The sound output of the file that the content range plays; null when none.
    Media::Audio const* track() const;

    // Plays the whole file of a playable track from `position`.
    void play(Slideshow::Audio const* audio, long long position);
    void stop();
    // Moves the play head; only while a track is loaded.
    void seek(long long position);
    // Points the content range at the track's file, with the track's volume.
    void reconnect(Slideshow::Audio const* audio);

protected:
    using Playback::View::playbackChanged;
    void playbackChanged() override;
    using Playback::View::markerChanged;
    void markerChanged(Composition::Marker const* marker) override;

private:
    using Links = Connection::View<Composition::Range, Media::Source<Media::Audio>>;
    using Output = Device::Output<Media::Audio>;

    void setPlayback(std::int32_t state, Media::Audio const* audio);
    void moveMarker(long long position);

    AudioListModel& model;
    Composition::Object* const composition;
    Composition::Marker* const marker;
    Composition::Range* const rootRange;
    Composition::Range* const contentRange;
    Media::Audio* const format;
    Playback::Object* const record;
    Output* const output;
    Media::Source<Media::Audio> source;
};
