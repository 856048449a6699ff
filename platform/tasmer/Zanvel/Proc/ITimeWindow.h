#pragma once

#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// Makes streams that show a part of their source, the input window, at a place of their own
// timeline, the output window. Such a stream starts at the output window's start with what
// the source shows at the input window's start and lasts as long as the shorter of the two
// windows, or until the source ends; nothing lies before the output window's start. Seeks are
// mapped onto the source. All times are microseconds.
//
// An output window of 0 .. 24 h and an input window of from .. to thus give the source's part
// from .. to as a stream that starts at 0 and lasts to - from.
class ITimeWindow : public virtual IRefCountable
{
public:
    // A start below 0, or an end not after the start, throws FilterException.
    virtual void SetOutputWindow(long long from, long long to) = 0;
    virtual void SetInputWindow(long long from, long long to) = 0;

    // A new stream over `source` with the windows as they are now; later changes to the
    // windows do not reach it. Throws FilterException for a null source or a window not set.
    virtual boost::intrusive_ptr<IStreamVideo> Apply(boost::intrusive_ptr<IStreamVideo> const& source) const = 0;
    virtual boost::intrusive_ptr<IStreamAudio> Apply(boost::intrusive_ptr<IStreamAudio> const& source) const = 0;
};

} // namespace Proc
} // namespace Zanvel
