#pragma once

#include "Zanvel/Proc/IMappedStream.h"

namespace Zanvel {
namespace Proc {

// The handle of a video stream placed on a video smart map.
class IMappedStreamVideo : public IMappedStream
{
};

} // namespace Proc
} // namespace Zanvel
