/*
 * Builds a small playback chain for one track and drives it through the controllers' views. play()
 * fits both ranges to the track, connects its sound, places the marker and only then switches the
 * playback record to Play; stop() and seek() work on the same record and marker. Changes of state
 * and marker come back through the two handlers at the end and go on to the model.
 */
#include "AudioListModelPreview.h"

#include "Composition/Marker.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Media/Audio.h"
#include "Media/File.h"
#include "Playback/Object.h"
#include "Slideshow/Audio.h"

AudioListModel::PreviewPlayer::PreviewPlayer(AudioListModel& owner)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(static_cast<Slideshow::View&>(owner)))
    , model(owner)
    , composition(new Composition::Object)
    , marker(new Composition::Marker)
    , rootRange(new Composition::Range)
    , contentRange(new Composition::Range)
    , format(new Media::Audio)
    , record(new Playback::Object)
    , output(new Output)
{
    marker->parent = composition;
    rootRange->parent = composition;
    contentRange->parent = composition;
    format->channelLayout = Zanvel::Conf::CH_LAYOUT_STEREO;
    format->sampleRate = 44100;
    format->sampleFormat = 1;
    Composition::MarkerView::doAdd(marker, true);
    Composition::RangeView::doAdd(rootRange, true);
    Composition::RangeView::doAdd(contentRange, true);
    Media::View<Media::Audio>::doAdd(format, true);

    // The parts are added before the composition that refers to them; the destructor goes the
    // other way round and removes the composition first.
    composition->audios = {format};
    composition->audio = format;
    composition->markers = {marker};
    composition->marker = marker;
    composition->ranges = {contentRange, rootRange};
    composition->range = rootRange;
    Composition::CompositionView::doAdd(composition, false);

    Links::addSource(contentRange);

    record->position = marker;
    Playback::Details::ObjectViewBase::doAdd(record, false);

    Device::OutputViewBase<Media::Audio>::doAdd(output, true);
    // playback() reads the view's records, so the output can get its playback only after the
    // record has been added above. The new values are set on a copy, which doChange takes together
    // with the output itself.
    Output value(*output);
    value.playback = playback();
    value.volume = 1.0;
    Device::OutputViewBase<Media::Audio>::doChange(output, &value);
}

// The controllers hear of the removals first; then the records are freed.
AudioListModel::PreviewPlayer::~PreviewPlayer()
{
    // Playback has to stop while the record is still in the view: setPlayback() does nothing once
    // the record is gone.
    stop();
    Device::OutputViewBase<Media::Audio>::doRemove(output);
    // The playback record and the composition may have left their views already, so each is
    // removed only while it is still held.
    if (playbackIsObserved(record))
        Playback::Details::ObjectViewBase::doRemove(record);
    if (!Links::targetsOf(contentRange).empty())
        Links::removeConnection(contentRange);
    Links::removeSource(contentRange);
    if (Composition::CompositionView::records.count(composition) != 0)
        Composition::CompositionView::doRemove(composition);
    Composition::MarkerView::doRemove(marker);
    Composition::RangeView::doRemove(rootRange);
    Composition::RangeView::doRemove(contentRange);
    Media::View<Media::Audio>::doRemove(format);
    delete output;
    delete record;
    delete composition;
    delete marker;
    delete rootRange;
    delete contentRange;
    delete format;
}

Playback::Object const* AudioListModel::PreviewPlayer::playback() const
{
    auto const& held = Playback::Details::ObjectViewBase::records;
    return held.empty() ? nullptr : held.begin()->first;
}

bool AudioListModel::PreviewPlayer::isPlaying() const
{
    Playback::Object const* const current = playback();
    return current && current->state == Playback::Object::Play;
}

Media::Audio const* AudioListModel::PreviewPlayer::track() const
{
    return source.source;
}

// Needs a playable track: its file, composition and range are read here without a check. Both
// ranges take the extent of the file, not the trims of the row.
void AudioListModel::PreviewPlayer::play(Slideshow::Audio const* audio, long long position)
{
    Composition::Range const* const extent = audio->file->composition->range;
    for (Composition::Range const* range : {static_cast<Composition::Range const*>(contentRange),
                                            static_cast<Composition::Range const*>(rootRange)})
    {
        Composition::RangeView::SetterChain chain(*this, range);
        chain->from = extent->from;
        chain->to = extent->to;
    }
    reconnect(audio);
    moveMarker(position);
    setPlayback(Playback::Object::Play, format);
}

void AudioListModel::PreviewPlayer::stop()
{
    setPlayback(Playback::Object::Stop, nullptr);
}

void AudioListModel::PreviewPlayer::seek(long long position)
{
    // stop() clears the record's audio, so a seek after it is dropped and the marker stays where
    // it was.
    Playback::Object const* const current = playback();
    if (current && current->audio)
        moveMarker(position);
}

void AudioListModel::PreviewPlayer::reconnect(Slideshow::Audio const* audio)
{
    // The old link goes before `source` is refilled, because it was made with the address of this
    // same member.
    if (!Links::targetsOf(contentRange).empty())
        Links::removeConnection(contentRange, &source);
    Media::File const* const file = audio->file;
    if (!file || !file->composition || !file->composition->audio || !file->composition->range)
        return;
    Composition::Range const* const extent = file->composition->range;
    source.source = file->composition->audio;
    // The source counts from zero whatever the file's range starts at: an extent from 500 to
    // 180500 gives 0 to 180000.
    source.from = 0;
    source.to = extent->to - extent->from;
    source.volume = audio->volume;
    Links::addConnection(contentRange, &source);
}

void AudioListModel::PreviewPlayer::setPlayback(std::int32_t state, Media::Audio const* audio)
{
    Playback::Object const* const current = playback();
    if (!current)
        return;
    Playback::Details::ObjectViewBase::SetterChain chain(*this, current);
    // State and audio are set in one chain, so they go out as one change.
    chain->state = state;
    chain->audio = audio;
}

void AudioListModel::PreviewPlayer::moveMarker(long long position)
{
    Composition::MarkerView::SetterChain chain(*this, marker);
    chain->position = position;
    chain->user = true;
}

void AudioListModel::PreviewPlayer::playbackChanged()
{
    model.updatePlayingStatus();
}

void AudioListModel::PreviewPlayer::markerChanged(Composition::Marker const* changed)
{
    Playback::View::markerChanged(changed);
    // Only the preview's own marker moves the position shown in the model.
    if (changed == marker)
        model.updatePlayingPosition(changed->position);
}
