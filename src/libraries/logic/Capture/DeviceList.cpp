/*
 * Collects names, ids and a not-hardware flag per uid in one pass over the devices, then orders
 * the ids by those flags.
 */
#include "Capture/DeviceList.h"

#include <algorithm>

namespace Capture {

AudioDeviceListNotification listedDevices(std::vector<Zanvel::AudIO::AudioDeviceInfo> const& devices)
{
    AudioDeviceListNotification list{{nullptr}, {}, {}};
    std::map<std::string, bool> lastOfUid;
    for (Zanvel::AudIO::AudioDeviceInfo const& device : devices)
    {
        if (device.IsGrabber())
            continue;
        list.deviceNames[device.uid] = device.name;
        list.deviceIds.push_back(device.uid);
        lastOfUid[device.uid] = (device.flags & Zanvel::AudIO::AudioDeviceInfo::FLAG_NOT_HARDWARE) != 0;
    }
    std::sort(list.deviceIds.begin(), list.deviceIds.end(), [&lastOfUid](std::string const& a, std::string const& b) {
        // True only for an unflagged a and a flagged b; two of a kind compare as equivalent, which
        // std::sort requires.
        return !lastOfUid.at(a) && lastOfUid.at(b);
    });
    return list;
}

} // namespace Capture
