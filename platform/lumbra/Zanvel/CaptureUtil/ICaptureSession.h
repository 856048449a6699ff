#pragma once

#include "Zanvel/CaptureUtil/IStreamProviderSplitter.h"
#include "Zanvel/Core/EventHandlerList.h"
#include "Zanvel/Core/Property.h"
#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace Zanvel {
namespace CaptureUtil {

class ICaptureSessionObservable;

using AudioProviderPtr = boost::intrusive_ptr<IStreamProvider<Proc::IStreamAudio>>;
using VideoProviderPtr = boost::intrusive_ptr<IStreamProvider<Proc::IStreamVideo>>;

class ICaptureSessionObserver
{
public:
    enum ErrorType : int
    {
        // The session has no device or no settings.
        ERROR_NO_DEVICE = 0,
        // What is to be captured cannot be read, or a stream of it cannot be made.
        ERROR_READ = 1,
    };

    virtual ~ICaptureSessionObserver() = default;
    // Either provider may be null when there is no such stream.
    virtual void streamsReady(ICaptureSessionObservable const* session, AudioProviderPtr const& audio,
                              VideoProviderPtr const& video) = 0;
    virtual void errorOccurred(ICaptureSessionObservable const* session, ErrorType error) = 0;
    virtual void stopped(ICaptureSessionObservable const* session) = 0;
};

class ICaptureSessionObservable : public Core::EventHandlerList<ICaptureSessionObserver, Core::SyncExecutePolicy>
{
public:
    virtual std::string GetImplName() const = 0;
};

// Captures with one device and one settings object.
class ICaptureSession : public virtual IRefCountable, public virtual ICaptureSessionObservable
{
public:
    ICaptureSession() = default;
    ICaptureSession(ICaptureSession const&) = delete;
    ICaptureSession& operator=(ICaptureSession const&) = delete;

    virtual void run(ICaptureSessionObserver* observer) = 0;
    virtual void shutdown() = 0;
    virtual std::vector<Core::Property> GetSystemSettings() const = 0;
};

} // namespace CaptureUtil
} // namespace Zanvel
