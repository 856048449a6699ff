#pragma once

#include "Zanvel/Conf/FrameInfo.h"
#include "Zanvel/Core/Property.h"
#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/CropInfo.h"
#include "Zanvel/Proc/IDataVideo.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// Gives the picture that the overlay filter draws over the frame of a time. It is asked on the
// thread that reads the filter.
class IOverlayProvider : public virtual IRefCountable
{
public:
    // Forgets what the provider keeps of the pictures it gave.
    virtual void Reset() = 0;
    // Counters of the work done so far.
    virtual Core::Property GetStatistic() const = 0;
    // The picture over the frame at `time` (microseconds) of the size and pixel aspect `info`,
    // of which `crop` tells the part that is shown: best a BGRA frame of that size, with
    // straight alpha. Null when there is nothing to draw then.
    virtual boost::intrusive_ptr<IDataVideo> GetPicture(long long time, Conf::FrameInfo const& info, CropInfo& crop) = 0;
};

} // namespace Proc
} // namespace Zanvel
