#pragma once

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/FramePool.h"
#include "Zanvel/Proc/FrameScaler.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// The picture work of the smart maps, their effects and the overlay filter: everything is
// laid together as BGRA with straight (not premultiplied) alpha.
namespace BgraFrames {

// A new frame of `width` x `height` transparent black pixels.
boost::intrusive_ptr<DataVideoFF> Transparent(unsigned width, unsigned height);

// `frame` as BGRA of `width` x `height`: the frame itself when it is one already, else a new
// frame scaled and converted by `scaler`, with the frame's time and duration.
boost::intrusive_ptr<IDataVideo> Converted(boost::intrusive_ptr<IDataVideo> const& frame, unsigned width,
                                           unsigned height, FrameScaler& scaler);

// A new frame with the pixels of the BGRA frame `frame`, which may be written.
boost::intrusive_ptr<DataVideoFF> Copy(IDataVideo const& frame);

// Lays the BGRA frame `layer` over the BGRA frame `canvas` of the same size, each pixel as
// opaque as its alpha says.
void BlendOver(DataVideoFF& canvas, IDataVideo const& layer);

// A new frame from `frames` between the BGRA frames `from` and `to` of one size: `from` at
// weight 0, `to` at weight 1, in proportion between them, alpha included.
boost::intrusive_ptr<DataVideoFF> Dissolve(IDataVideo const& from, IDataVideo const& to, double weight,
                                           FramePool& frames);

} // namespace BgraFrames
} // namespace Proc
} // namespace Zanvel
