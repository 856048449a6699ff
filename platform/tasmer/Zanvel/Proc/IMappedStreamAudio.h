#pragma once

#include "Zanvel/Proc/IMappedStream.h"

namespace Zanvel {
namespace Proc {

// The handle of an audio stream placed on an audio smart map.
class IMappedStreamAudio : public IMappedStream
{
};

} // namespace Proc
} // namespace Zanvel
