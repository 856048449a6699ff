#pragma once

#include "Zanvel/CaptureUtil/IDeviceMonitor.h"

#include <boost/intrusive_ptr.hpp>

#include <functional>
#include <string>

namespace Zanvel {
namespace CaptureUtil {

using DeviceMonitorFactory =
    std::function<boost::intrusive_ptr<IDeviceMonitor>(boost::intrusive_ptr<IDeviceListener> const&)>;

// What a capture plug-in's exported `Registrator(IDeviceMonitorRegistry*)` is given: the
// loader's registry of device-monitor factories by implementation name.
class IDeviceMonitorRegistry
{
public:
    // Whether the factory was taken (false when the name is taken already).
    virtual bool registerDeviceMonitor(std::string const& implName, DeviceMonitorFactory const& factory) = 0;

protected:
    ~IDeviceMonitorRegistry() = default;
};

using RegistratorFunction = void (*)(IDeviceMonitorRegistry*);

} // namespace CaptureUtil
} // namespace Zanvel
