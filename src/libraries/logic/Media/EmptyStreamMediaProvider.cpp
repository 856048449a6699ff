/*
 * Recycles format records: each one moves from a free set to the view and the handed-out set when
 * provided, and back when finalized. The two templates do this for video and audio alike, each
 * with its own pair of sets.
 */
#include "Media/EmptyStreamMediaProvider.h"

#include <glog/logging.h>

namespace {

template <class T>
T const* handOut(Media::View<T>& view, QSet<T*>& free, QSet<T const*>& handedOut, T const* format)
{
    if (free.isEmpty())
        free.insert(new T);
    T* const record = *free.begin();
    // Without a format, a reused record keeps the values of its previous use, and a new one its
    // defaults.
    if (format != nullptr)
        *record = *format;
    view.doAdd(record, true);
    free.remove(record);
    handedOut.insert(record);
    return record;
}

template <class T>
void handBack(Media::View<T>& view, QSet<T*>& free, QSet<T const*>& handedOut, T const* record)
{
    // A second return of the same record ends here too, as does null, which is never in the set.
    if (!handedOut.remove(record))
    {
        LOG(ERROR) << view.name << ": a record that was not handed out cannot be handed back";
        return;
    }
    // The caller has only a const pointer; the view supplies the modifiable one for the free set,
    // so it is fetched before the removal.
    T* const owned = view.records.at(record);
    view.doRemove(record);
    free.insert(owned);
}

} // namespace

EmptyStream::MediaProvider::MediaProvider()
    : Message::Details::Agent("EmptyStream::MediaProvider")
{
}

EmptyStream::MediaProvider::~MediaProvider()
{
    qDeleteAll(freeVideos);
    qDeleteAll(freeAudios);
}

Media::Video const* EmptyStream::MediaProvider::provideVideo(Media::Video const* format)
{
    return handOut<Media::Video>(*this, freeVideos, handedOutVideos, format);
}

Media::Audio const* EmptyStream::MediaProvider::provideAudio(Media::Audio const* format)
{
    return handOut<Media::Audio>(*this, freeAudios, handedOutAudios, format);
}

void EmptyStream::MediaProvider::finalizeVideo(Media::Video const* record)
{
    handBack<Media::Video>(*this, freeVideos, handedOutVideos, record);
}

void EmptyStream::MediaProvider::finalizeAudio(Media::Audio const* record)
{
    handBack<Media::Audio>(*this, freeAudios, handedOutAudios, record);
}

bool EmptyStream::MediaProvider::owned(Media::Video const* record) const
{
    return videoIsOwned(record);
}

bool EmptyStream::MediaProvider::owned(Media::Audio const* record) const
{
    return audioIsOwned(record);
}
