/*
 * Sends one build request for a source record and keeps the stream that comes back. The
 * constructor subscribes first and publishes last, so an answer given while publish() runs reaches
 * notify(), which stores it for stream().
 */
#include "Media/StreamBuilder.h"

#include "Media/Audio.h"
#include "Media/Video.h"

#include "Zanvel/Conf/SampleInfo.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/SettingsResizer.h"

namespace Media {

template <class T, class IStreamT, class SettingsT>
StreamBuilder<T, IStreamT, SettingsT>::StreamBuilder(Source<T> const* source,
                                                     boost::intrusive_ptr<IStreamT> const& stream,
                                                     SettingsT const& settings, long long length, T const* format)
    : Message::Details::Agent("StreamBuilder")
{
    // Only the answers about this record are for this builder.
    this->subscribe(source);
    Request request;
    request.target = source;
    request.stream = stream;
    // Only the address travels, so a receiver must not keep it beyond the call.
    request.settings = &settings;
    request.length = length;
    request.format = format;
    this->publish(request);
}

template <class T, class IStreamT, class SettingsT>
void StreamBuilder<T, IStreamT, SettingsT>::notify(Notification const& notification)
{
    stream_ = notification.stream;
}

// The template bodies live here, so another media kind needs its own instantiation line.
template class StreamBuilder<Video, Zanvel::Proc::IStreamVideo, Zanvel::Proc::SettingsResizer>;
template class StreamBuilder<Audio, Zanvel::Proc::IStreamAudio, Zanvel::Conf::SampleInfo>;

} // namespace Media
