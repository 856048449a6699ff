#include "Zanvel/Proc/EffectImageBlender.h"

#include "Zanvel/Proc/BgraFrames.h"

namespace Zanvel {
namespace Proc {
namespace {

bool isOpaque(IDataVideo const& frame)
{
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

} // namespace

void EffectImageBlender::Apply(boost::intrusive_ptr<IDataVideo>&)
{
}

boost::intrusive_ptr<IDataVideo> EffectImageBlender::Mix(std::vector<VideoLayer> const& layers, long long, long long,
                                                         long long)
{
    IDataVideo const& bottom = *layers.front().frame;
    if (layers.size() == 1 && isOpaque(bottom))
        return layers.front().frame;
    boost::intrusive_ptr<DataVideoFF> canvas;
    if (isOpaque(bottom)) {
        canvas = BgraFrames::Copy(bottom);
    } else {
        Conf::FrameInfo const info = bottom.GetFrameInfo();
        canvas = BgraFrames::Transparent(info.width, info.height);
        BgraFrames::BlendOver(*canvas, bottom);
    }
    for (std::size_t layer = 1; layer < layers.size(); ++layer)
        BgraFrames::BlendOver(*canvas, *layers[layer].frame);
    return canvas;
}

} // namespace Proc
} // namespace Zanvel
