#pragma once

#include "Media/EmptyStream.h"
#include "Media/View.h"

#include <QSet>

// Owner of the format records that EmptyStream hands out. A handed-out record is owned by
// the view of its type and listed as handed out; a returned one waits in a free set for the
// next provide call. Every record it ever made belongs to it.
class EmptyStream::MediaProvider
    : Media::View<Media::Audio>
    , Media::View<Media::Video>
{
public:
    MediaProvider();
    // Deletes the free records. Records still handed out are left alone, as their users may
    // still point at them.
    ~MediaProvider() override;

    // A free record (or a new one) in the given format, announced as added.
    Media::Video const* provideVideo(Media::Video const* format);
    Media::Audio const* provideAudio(Media::Audio const* format);

    // Announces the record as removed and keeps it for reuse. A record that is not handed
    // out is refused with an error in the log.
    void finalizeVideo(Media::Video const* record);
    void finalizeAudio(Media::Audio const* record);

    // Whether the record is handed out now.
    bool owned(Media::Video const* record) const;
    bool owned(Media::Audio const* record) const;

private:
    QSet<Media::Video*> freeVideos;
    QSet<Media::Audio*> freeAudios;
    QSet<Media::Video const*> handedOutVideos;
    QSet<Media::Audio const*> handedOutAudios;
};
