#pragma once

#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>

namespace Media {
class Audio;
class Video;
} // namespace Media

// The generator of black video and silent audio. Clips without media get format records
// from it that stand for "nothing"; every stream request for such a record is answered with
// a black or silent stream, as the media controller answers requests for the tracks of
// media files. Holes of a composition are filled through the static create functions.
class EmptyStream
{
public:
    class MediaProvider;
    class VideoProvider;
    class AudioProvider;

    // The length of the streams that answer requests, 10 µs short of 24 hours; clip chains
    // cut the part they need out of it.
    static constexpr long long providedDuration = 86399999990;

    EmptyStream();
    ~EmptyStream();

    EmptyStream(EmptyStream const&) = delete;
    EmptyStream& operator=(EmptyStream const&) = delete;

    // A record that stands for black video (or silence) in the given format; with no format
    // the record keeps the values it has. Each record goes back through finalize.
    Media::Video const* provideEmptyVideo(Media::Video const* format);
    Media::Audio const* provideEmptyAudio(Media::Audio const* format);
    void finalizeVideo(Media::Video const* record);
    void finalizeAudio(Media::Audio const* record);

    // Black video of the format's size and frame rate, lasting `duration` microseconds.
    // Throws for a duration that is not positive or a frame rate with denominator 0.
    static boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> create(Media::Video const* format, long long duration);
    // Silence of the format's layout, rate and sample format, lasting `duration` microseconds.
    static boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> create(Media::Audio const* format, long long duration);

private:
    // Created in this order and deleted in the reverse one: the stream providers ask the
    // media provider which records are handed out.
    std::unique_ptr<MediaProvider> mediaProvider;
    std::unique_ptr<VideoProvider> videoProvider;
    std::unique_ptr<AudioProvider> audioProvider;
};
