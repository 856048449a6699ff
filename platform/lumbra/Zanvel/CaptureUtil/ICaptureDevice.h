#pragma once

#include "Zanvel/CaptureUtil/ICaptureSettings.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace Zanvel {
namespace CaptureUtil {

using CaptureSettingsList = std::vector<boost::intrusive_ptr<ICaptureSettings>>;

// A device that can capture: a camera, a camcorder, a microphone.
class ICaptureDevice : public virtual IRefCountable
{
public:
    ICaptureDevice() = default;
    ICaptureDevice(ICaptureDevice const&) = delete;
    ICaptureDevice& operator=(ICaptureDevice const&) = delete;

    virtual std::string GetDisplayName() const = 0;
    // What identifies the device while it is connected.
    virtual std::string GetID() const = 0;
    virtual int GetSupportedCaptureType() const = 0;
    virtual CaptureSettingsList GetAvailableSettings(int captureType) const = 0;
    virtual std::string GetImplName() const = 0;
    virtual bool operator==(ICaptureDevice const& other) const = 0;
};

using CaptureDevicePtr = boost::intrusive_ptr<ICaptureDevice>;
using CaptureDeviceList = std::vector<CaptureDevicePtr>;

} // namespace CaptureUtil
} // namespace Zanvel
