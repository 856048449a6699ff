#pragma once

#include "Zanvel/Proc/IDataAudio.h"

#include <boost/intrusive_ptr.hpp>

#include <functional>

struct AVFrame;

namespace Zanvel {
namespace Proc {

// A new block with the time and samples of `block`, sample i of every channel multiplied by
// gain(i). Integer samples saturate at the limits of their type (unsigned 8-bit ones scale
// around their middle, 128); floating-point samples are not clipped. Throws ProcException for
// a block whose samples are not interleaved in a known format.
boost::intrusive_ptr<IDataAudio> AmplifiedBlock(IDataAudio const& block, std::function<double(int)> const& gain);

// Fills the empty FFmpeg frame `frame` with a copy of the samples of `block`, for FFmpeg's
// audio filters. Throws ProcException as AmplifiedBlock does.
void CopyBlockToFrame(IDataAudio const& block, AVFrame& frame);

} // namespace Proc
} // namespace Zanvel
