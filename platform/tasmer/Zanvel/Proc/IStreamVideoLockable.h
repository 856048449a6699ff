#pragma once

#include "Zanvel/Proc/ILockable.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// A video stream that can be locked while the streams behind it are rebuilt: the reading
// threads wait at its door until the rebuild is done.
class IStreamVideoLockable : public IStreamVideo, public ILockable
{
public:
    // A lockable stream that passes every call on to `stream`. Throws FilterException for
    // null.
    static boost::intrusive_ptr<IStreamVideoLockable> Create(boost::intrusive_ptr<IStreamVideo> const& stream);
};

} // namespace Proc
} // namespace Zanvel
