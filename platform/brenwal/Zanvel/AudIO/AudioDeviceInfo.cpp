#include "Zanvel/AudIO/AudioDeviceInfo.h"

namespace Zanvel {
namespace AudIO {

bool AudioDeviceInfo::IsGrabber() const
{
    return grabber;
}

} // namespace AudIO
} // namespace Zanvel
