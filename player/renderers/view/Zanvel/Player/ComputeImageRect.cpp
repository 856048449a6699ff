/*
 * Computes where a frame lies in a view, as margins. A forced aspect first reshapes the frame's
 * size, then a fixed scale is tried, and whatever has no such scale or does not fit is stretched
 * or fitted by aspect. Sizes are truncated to whole pixels before the margins are taken.
 */
#include "Zanvel/Player/ComputeImageRect.h"

#include <algorithm>
#include <map>

namespace Zanvel {
namespace Player {

namespace {

std::map<AspectRatioMode, double> const kAspectRatios = {
    {AspectSource, 0.0}, {Aspect4x3, 4.0 / 3.0}, {Aspect16x9, 16.0 / 9.0}, {Aspect185, 1.85}, {Aspect235, 2.35},
};

struct ImageSize
{
    std::uint32_t width;
    std::uint32_t height;
};

double fixedScaleOf(ViewResizeMode mode)
{
    switch (mode)
    {
    case ResizeOriginal:
        return 1.0;
    case ResizeHalf:
        return 0.5;
    case ResizeDouble:
        return 2.0;
    default:
        // Zero marks a mode without a fixed scale.
        return 0.0;
    }
}

// The image of a fixed scale, square-pixel corrected: wide pixels shrink the height, tall ones
// the width.
ImageSize scaledSize(double scale, double w, double h, double pixelAspect)
{
    // At scale 1, 640x480 with pixel aspect 2 becomes 640x240, and with 0.5 it becomes 320x480.
    auto const width = static_cast<std::uint32_t>(std::min(1.0, pixelAspect) * (w * scale));
    auto const height = static_cast<std::uint32_t>((h * scale) * (pixelAspect < 1.0 ? 1.0 : 1.0 / pixelAspect));
    return {width, height};
}

ImageSize aspectFittedSize(ViewResizeMode mode, double w, double h, double pn, double pd, double vw, double vh)
{
    double const displayAspect = (pn * w) / (pd * h);
    double const viewAspect = vw / vh;
    bool const coverView = mode == ResizeFill;
    // For a 16:9 image in a 1000x1000 view this is false: fitting takes the full width, 1000x562,
    // while ResizeFill flips the choice to the full height, 1777x1000.
    bool const fitsByHeight = displayAspect <= viewAspect;
    if (fitsByHeight != coverView)
        return {static_cast<std::uint32_t>(displayAspect * vh), static_cast<std::uint32_t>(vh)};
    return {static_cast<std::uint32_t>(vw), static_cast<std::uint32_t>(vw / displayAspect)};
}

ImageMargins marginsAround(ImageSize image, Proc::Size const& view)
{
    // The unsigned difference becomes negative through the cast when the image is larger: 1000 -
    // 1777 gives -777, split into -388 and -389. Taking the second margin as the remainder keeps
    // the sum exact.
    auto const dx = static_cast<std::int32_t>(view.width - image.width);
    auto const dy = static_cast<std::int32_t>(view.height - image.height);
    ImageMargins margins;
    margins.left = dx / 2;
    margins.right = dx - margins.left;
    margins.top = dy / 2;
    margins.bottom = dy - margins.top;
    return margins;
}

} // namespace

ImageMargins ComputeImageRect(ViewResizeMode mode, AspectRatioMode aspect, Conf::FrameInfo const& frame, Proc::Size const& view)
{
    double w = frame.width;
    double h = frame.height;
    double const pn = frame.aspectX;
    double const pd = frame.aspectY;
    if (aspect != AspectSource)
    {
        double const ratio = kAspectRatios.at(aspect);
        // The longer side is kept and the other derived: 1920x1080 forced to 4:3 becomes
        // 1920x1440. The pixel aspect still applies afterwards.
        if (w > h)
            h = static_cast<std::uint32_t>(w / ratio);
        else
            w = static_cast<std::uint32_t>(h * ratio);
    }
    double const scale = fixedScaleOf(mode);
    if (scale != 0.0)
    {
        ImageSize const scaled = scaledSize(scale, w, h, pn / pd);
        if (view.width >= scaled.width && view.height >= scaled.height)
            return marginsAround(scaled, view);
    }
    if (mode == ResizeStretch)
        return marginsAround({view.width, view.height}, view);
    return marginsAround(aspectFittedSize(mode, w, h, pn, pd, view.width, view.height), view);
}

} // namespace Player
} // namespace Zanvel
