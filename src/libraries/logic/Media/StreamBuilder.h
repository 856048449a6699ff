#pragma once

#include "Media/Details/StreamBuildNotification.h"
#include "Media/Details/StreamBuildRequest.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <boost/intrusive_ptr.hpp>

namespace Media {

// Asks for the clip stream of one source record. The source controller answers inside the
// constructor; afterwards `stream()` holds the clip stream, or null when nobody could build
// one. Instantiated for video (Media::Video, IStreamVideo, SettingsResizer) and audio
// (Media::Audio, IStreamAudio, SampleInfo).
template <class T, class IStreamT, class SettingsT>
class StreamBuilder
    : public Message::Subscriber<Details::StreamBuildNotification<T, IStreamT>>
    , public Message::Publisher<Details::StreamBuildRequest<T, IStreamT, SettingsT>>
{
public:
    using Request = Details::StreamBuildRequest<T, IStreamT, SettingsT>;
    using Notification = Details::StreamBuildNotification<T, IStreamT>;

    // `settings` is only read during the constructor. `length` is the range's length in
    // microseconds, `format` the composition's output format.
    StreamBuilder(Source<T> const* source, boost::intrusive_ptr<IStreamT> const& stream, SettingsT const& settings,
                  long long length, T const* format);

    StreamBuilder(StreamBuilder const&) = delete;
    StreamBuilder& operator=(StreamBuilder const&) = delete;

    void notify(Notification const& notification) override;

    boost::intrusive_ptr<IStreamT> const& stream() const { return stream_; }

private:
    boost::intrusive_ptr<IStreamT> stream_;
};

} // namespace Media
