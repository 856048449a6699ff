/*
 * Requests one preview picture and holds the answer. The constructor subscribes for the source and
 * publishes the request, notify takes over the image that comes back, and the destructor deletes
 * it.
 */
#include "Media/PreviewGenerator.h"

#include "Media/Video.h"

#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/SettingsResizer.h"

namespace Media {

template <class T, class IStreamT, class SettingsT>
PreviewGenerator<T, IStreamT, SettingsT>::PreviewGenerator(Source<T> const* source,
                                                           boost::intrusive_ptr<IStreamT> const& stream,
                                                           SettingsT const& settings)
    : Message::Details::Agent("PreviewGenerator")
{
    // Subscribing has to come first: the answer arrives while publish is still running, and
    // without a subscription notify would miss it.
    this->subscribe(source);
    Request request;
    request.target = source;
    request.stream = stream;
    request.settings = &settings;
    this->publish(request);
}

template <class T, class IStreamT, class SettingsT>
PreviewGenerator<T, IStreamT, SettingsT>::~PreviewGenerator()
{
    delete image_;
}

template <class T, class IStreamT, class SettingsT>
void PreviewGenerator<T, IStreamT, SettingsT>::notify(Notification const& notification)
{
    // Each answer is a new image; a second answer must not leak the first.
    if (image_ != notification.image)
        delete image_;
    image_ = notification.image;
}

// The member definitions are visible only here, so another media kind needs its own instantiation
// line.
template class PreviewGenerator<Video, Zanvel::Proc::IStreamVideo, Zanvel::Proc::SettingsResizer>;

} // namespace Media
