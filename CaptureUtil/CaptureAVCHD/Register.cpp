#include "DeviceMonitor.h"
#include "Export.h"

#include "Zanvel/CaptureUtil/IDeviceMonitorRegistry.h"
#include "Zanvel/Proc/ImplNames.h"

// The plug-in's entry: the loader hands over its registry, which learns the factory of AVCHD
// camcorder monitors.
extern "C" CAMVEX_EXPORT void Registrator(Zanvel::CaptureUtil::IDeviceMonitorRegistry* registry)
{
    if (!registry)
        return;
    registry->registerDeviceMonitor(Zanvel::Proc::ImplNames::AVCHD,
                                    &Zanvel::CaptureUtil::AVCHD::DeviceMonitor::Create);
}
