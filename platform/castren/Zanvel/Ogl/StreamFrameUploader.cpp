#include "Zanvel/Ogl/StreamFrameUploader.h"

#include "Zanvel/Ogl/DataVideoOGL.h"
#include "Zanvel/Proc/DataVideoFF.h"

namespace Zanvel {
namespace Ogl {

namespace {

// Pictures for the screen: the unscaled YUV to RGB path of libswscale, several times faster
// than the rounding and chroma filtering the processing engines ask for.
int constexpr kDisplayConversionFlags = SWS_BILINEAR;

bool isTextureFormat(PixFmt format)
{
    return format == PIX_FMT_BGRA || format == PIX_FMT_BGR0;
}

} // namespace

boost::intrusive_ptr<Proc::IDataVideo> StreamFrameUploader::Read()
{
    auto frame = source().Read();
    if (!frame)
        return nullptr;
    if (!isTextureFormat(frame->GetPixFmt()))
        frame = toBgra(*frame);
    return DataVideoOGL::Create(std::move(frame));
}

boost::intrusive_ptr<Proc::IDataVideo> StreamFrameUploader::toBgra(Proc::IDataVideo const& frame)
{
    AVFrame const& source = Proc::DataVideoFF::From(&frame).GetAVFrame();
    AVRational const aspect = source.sample_aspect_ratio.num > 0 && source.sample_aspect_ratio.den > 0
                                  ? source.sample_aspect_ratio
                                  : AVRational{1, 1};
    auto converted = Proc::DataVideoFF::Allocate(AV_PIX_FMT_BGRA, source.width, source.height, aspect);
    Proc::PixelRect const whole{0, 0, source.width, source.height};
    m_scaler.Scale(source, whole, converted->GetAVFrame(), whole, kDisplayConversionFlags);
    converted->SetTime(frame.GetTime());
    converted->SetDuration(frame.GetDuration());
    return converted;
}

} // namespace Ogl
} // namespace Zanvel
