#include "Zanvel/Proc/EffectImageBlender.h"

#include "Zanvel/Proc/BgraFrames.h"
#include "Zanvel/Proc/ProcException.h"

#include <optional>

namespace Zanvel {
namespace Proc {
namespace {

// Whether every pixel is fully opaque: known from the format where it has no alpha, else read
// from the alpha bytes of a four-byte format with alpha last.
bool isOpaque(IDataVideo const& frame)
{
    switch (frame.GetPixFmt()) {
    case PIX_FMT_YUV420P:
    case PIX_FMT_RGB24:
    case PIX_FMT_RGB0:
    case PIX_FMT_BGR0:
        return true;
    case PIX_FMT_RGBA:
    case PIX_FMT_BGRA:
        break;
    default:
        return false;
    }
    Conf::FrameInfo const info = frame.GetFrameInfo();
    VideoPlanes const planes = frame.GetPlanes();
    for (unsigned row = 0; row < info.height; ++row) {
        std::uint8_t const* pixel = planes.data[0] + static_cast<std::ptrdiff_t>(row) * planes.lineSize[0];
        for (unsigned column = 0; column < info.width; ++column, pixel += 4) {
            if (pixel[3] != 255)
                return false;
        }
    }
    return true;
}

// The highest layer that hides everything below it, if any.
std::optional<std::size_t> topmostOpaque(std::vector<VideoLayer> const& layers)
{
    for (std::size_t layer = layers.size(); layer-- > 0;) {
        if (isOpaque(*layers[layer].frame))
            return layer;
    }
    return std::nullopt;
}

} // namespace

void EffectImageBlender::Apply(boost::intrusive_ptr<IDataVideo>&)
{
}

boost::intrusive_ptr<IDataVideo> EffectImageBlender::Mix(std::vector<VideoLayer> const& layers, long long, long long,
                                                         long long)
{
    if (layers.empty())
        ZANVEL_THROW(FilterException, "The blender needs at least one layer");
    // A single piece is left as it is.
    if (layers.size() == 1)
        return layers.front().frame;
    // Layers below an opaque one cannot be seen.
    std::optional<std::size_t> const opaque = topmostOpaque(layers);
    if (opaque == layers.size() - 1)
        return layers.back().frame;
    boost::intrusive_ptr<DataVideoFF> canvas;
    std::size_t firstBlended = 0;
    if (opaque) {
        canvas = BgraFrames::Copy(*layers[*opaque].frame);
        firstBlended = *opaque + 1;
    } else {
        Conf::FrameInfo const info = layers.front().frame->GetFrameInfo();
        canvas = BgraFrames::Transparent(info.width, info.height);
    }
    for (std::size_t layer = firstBlended; layer < layers.size(); ++layer)
        BgraFrames::BlendOver(*canvas, *layers[layer].frame);
    return canvas;
}

} // namespace Proc
} // namespace Zanvel
