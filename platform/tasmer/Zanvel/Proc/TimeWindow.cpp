/*
 * Collects an output and an input window and wraps a video or audio stream in a filter that maps
 * one onto the other. The setters may run in either order, but both must have succeeded before
 * Apply, as mapping throws while a window is missing. Apply changes nothing here, so one object
 * can serve several sources.
 */
#include "Zanvel/Proc/TimeWindow.h"

#include "Zanvel/Proc/FilterTimeWindow.h"

#include <algorithm>
#include <string>

namespace Zanvel {
namespace Proc {
namespace {

std::pair<long long, long long> checkedWindow(long long from, long long to, std::string const& kind)
{
    // An empty window is refused as well. The throw comes before the setter assigns, so an earlier
    // window stays in place.
    if (from < 0 || to <= from)
        ZANVEL_THROW(FilterException, "A time window's " + kind + " window must start at 0 or later and end after it starts, not "
                                          + std::to_string(from) + " .. " + std::to_string(to));
    return {from, to};
}

template <class Stream>
void checkSource(boost::intrusive_ptr<Stream> const& source)
{
    if (!source)
        ZANVEL_THROW(FilterException, "A time window needs a source stream");
}

} // namespace

void TimeWindow::SetOutputWindow(long long from, long long to)
{
    output_ = checkedWindow(from, to, "output");
}

void TimeWindow::SetInputWindow(long long from, long long to)
{
    input_ = checkedWindow(from, to, "input");
}

boost::intrusive_ptr<IStreamVideo> TimeWindow::Apply(boost::intrusive_ptr<IStreamVideo> const& source) const
{
    checkSource(source);
    return new FilterTimeWindowVideo(source, mapping());
}

boost::intrusive_ptr<IStreamAudio> TimeWindow::Apply(boost::intrusive_ptr<IStreamAudio> const& source) const
{
    checkSource(source);
    return new FilterTimeWindowAudio(source, mapping());
}

WindowMapping TimeWindow::mapping() const
{
    if (!output_ || !input_)
        ZANVEL_THROW(FilterException, "A time window needs its output and input windows before it is applied");
    // The shorter window sets the length: output 1000 to 5000 and input 200 to 2700 give starts
    // 1000 and 200 and length 2500.
    long long const length = std::min(output_->second - output_->first, input_->second - input_->first);
    return WindowMapping{output_->first, input_->first, length};
}

} // namespace Proc
} // namespace Zanvel
