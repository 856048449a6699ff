#pragma once

#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Core/Property.h"

namespace Zanvel {
namespace Conf {

// The bit rate an automatic constant-rate video codec gets: 0.1 bit per pixel and frame of the
// description's size and rate, in whole kilobits; 0 for an empty frame or no rate.
long long GetDefaultVideoBitrate(IFormatCodecVideo const& codec);

// The bit rates an audio codec can be set to, from the property set of its description (codec
// id, sample rate, layout): a range per codec, a fixed rate for PCM; 0 when unknown.
long long GetMinBitrate(Core::Property const& audioCodec);
long long GetMaxBitrate(Core::Property const& audioCodec);

} // namespace Conf
} // namespace Zanvel
