#pragma once

#include "Zanvel/Core/EventHandlerList.h"
#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/IDataVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>

namespace Zanvel {
namespace CaptureUtil {

// One thing a capture device can capture (for a camcorder: one clip).
class ICaptureSettings : public virtual IRefCountable
{
public:
    virtual std::string GetDisplayName() const = 0;
    // Capture types as bits; 1 is file import.
    virtual int GetSupportedCaptureType() const = 0;
};

class ICaptureSettingsObserver
{
public:
    virtual ~ICaptureSettingsObserver() = default;
    // The preview picture, null when none could be made.
    virtual void previewReady(boost::intrusive_ptr<Proc::IDataVideo> const& frame) = 0;
};

// A clip file of a camcorder.
class IAVCHDCaptureSettings : public virtual ICaptureSettings,
                              public Core::EventHandlerList<ICaptureSettingsObserver, Core::SyncExecutePolicy>
{
public:
    virtual std::string GetFilePath() const = 0;
    virtual std::uint64_t Size() const = 0;
    // Seconds since 1970-01-01 UTC.
    virtual std::int64_t CreationTime() const = 0;
    // Makes the preview picture in the background and hands it to `observer`.
    virtual void DoPreview(ICaptureSettingsObserver* observer) = 0;
    virtual void CancelPreviewTask() const = 0;
};

} // namespace CaptureUtil
} // namespace Zanvel
