#pragma once

#include "Media/Details/PreviewGenerateNotification.h"
#include "Media/Details/PreviewGenerateRequest.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <boost/intrusive_ptr.hpp>

namespace Media {

// Asks for a still preview image of one source record. The source controller answers inside
// the constructor; afterwards `image()` is the preview, or null. The image is deleted with the
// generator, so whatever must outlive it is copied first. Instantiated for video only.
template <class T, class IStreamT, class SettingsT>
class PreviewGenerator
    : public Message::Subscriber<Details::PreviewGenerateNotification<T>>
    , public Message::Publisher<Details::PreviewGenerateRequest<T, IStreamT, SettingsT>>
{
public:
    using Request = Details::PreviewGenerateRequest<T, IStreamT, SettingsT>;
    using Notification = Details::PreviewGenerateNotification<T>;

    // `settings` is only read during the constructor.
    PreviewGenerator(Source<T> const* source, boost::intrusive_ptr<IStreamT> const& stream, SettingsT const& settings);
    ~PreviewGenerator() override;

    PreviewGenerator(PreviewGenerator const&) = delete;
    PreviewGenerator& operator=(PreviewGenerator const&) = delete;

    void notify(Notification const& notification) override;

    Types::Image const* image() const { return image_; }

private:
    Types::Image* image_ = nullptr;
};

} // namespace Media
