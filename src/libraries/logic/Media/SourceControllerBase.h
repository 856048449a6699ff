#pragma once

#include "Media/Details/PreviewGenerateNotification.h"
#include "Media/Details/PreviewGenerateRequest.h"
#include "Media/Details/StreamBuildNotification.h"
#include "Media/Details/StreamBuildRequest.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

namespace Media {

// Answers the clip stream and preview requests of one media kind, synchronously, from the
// request's own fields and the source record. The derived controller builds the chains and
// names the agent.
template <class T, class IStreamT, class SettingsT>
class BaseController
    : public Message::Subscriber<Details::StreamBuildRequest<T, IStreamT, SettingsT>,
                                 Details::PreviewGenerateRequest<T, IStreamT, SettingsT>>
    , public Message::Publisher<Details::StreamBuildNotification<T, IStreamT>, Details::PreviewGenerateNotification<T>>
{
public:
    using StreamPtr = boost::intrusive_ptr<IStreamT>;
    using BuildRequest = Details::StreamBuildRequest<T, IStreamT, SettingsT>;
    using BuildNotification = Details::StreamBuildNotification<T, IStreamT>;
    using PreviewRequest = Details::PreviewGenerateRequest<T, IStreamT, SettingsT>;
    using PreviewNotification = Details::PreviewGenerateNotification<T>;
    // Progress of a fade at time t within the interval b .. e (microseconds).
    using ProgressFunction = boost::function<double(long long t, long long b, long long e)>;

    BaseController(BaseController const&) = delete;
    BaseController& operator=(BaseController const&) = delete;

    // Answers with the built stream. A request that misses its source record, stream or
    // settings is answered with no stream and never reaches the chain.
    void notify(BuildRequest const& request) override;

    // `length` is the range's length in microseconds.
    virtual StreamPtr buildStream(Source<T> const* source, SettingsT const& settings, StreamPtr const& stream,
                                  T const* format, long long length) = 0;

    // A new image owned by the requester, or null.
    virtual Types::Image* generatePreview(Source<T> const* source, SettingsT const& settings,
                                          StreamPtr const& stream) = 0;

    // 1 in the body of a clip, falling linearly to 0 over `fadeIn` microseconds at its start
    // and `fadeOut` at its end; where the two overlap they multiply. A length of 0 leaves its
    // side at 1.
    virtual ProgressFunction fadesProgress(long long fadeIn, long long fadeOut) const;

    // Answers with the preview image. A request that misses its source record, stream or
    // settings is answered with no image and never reaches the chain.
    void notify(PreviewRequest const& request) override;

protected:
    // Subscribes to the requests about all source records of the kind.
    BaseController();
    ~BaseController() override = default;

private:
    // Logs why a request cannot be served; false then.
    template <class Request>
    bool isServable(Request const& request, char const* what) const;
};

} // namespace Media
