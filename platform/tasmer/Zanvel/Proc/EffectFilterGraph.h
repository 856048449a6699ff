#pragma once

#include "Zanvel/Proc/PictureEffects.h"
#include "Zanvel/Proc/VideoFilterGraph.h"

#include <memory>
#include <string>

namespace Zanvel {
namespace Proc {

// Draws a picture effect with a chain of libavfilter filters, such as "negate" or
// "gblur=sigma=4". The graph is built once per frame size, on one thread, and gives BGRA.
class FilterGraphRenderer : public PictureRenderer
{
public:
    explicit FilterGraphRenderer(std::string filters);
    ~FilterGraphRenderer() override;

    FilterGraphRenderer(FilterGraphRenderer const&) = delete;
    FilterGraphRenderer& operator=(FilterGraphRenderer const&) = delete;

    boost::intrusive_ptr<DataVideoFF> Render(DataVideoFF const& input, double seconds) override;
    void Release() override;

    std::string const& Filters() const { return filters_; }

private:
    std::string filters_;
    std::unique_ptr<VideoFilterGraph> graph_;
};

} // namespace Proc
} // namespace Zanvel
