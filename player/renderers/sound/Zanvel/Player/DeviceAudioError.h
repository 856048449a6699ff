#pragma once

#include "Zanvel/Player/PlayerException.h"

namespace Zanvel {
namespace Player {

// An audio output could not be made.
class DeviceAudioError : public virtual PlayerException
{
};

} // namespace Player
} // namespace Zanvel
