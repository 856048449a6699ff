#include "Zanvel/Ogl/StreamFrameUploader.h"

#include "Zanvel/Ogl/DataVideoOGL.h"
#include "Zanvel/Proc/AVFrameOwner.h"
#include "Zanvel/Proc/DataVideoFF.h"

#include <new>

extern "C" {
#include <libavutil/macros.h>
}

namespace Zanvel {
namespace Ogl {

namespace {

// Pictures for the screen: the unscaled YUV to RGB path of libswscale, several times faster
// than the rounding and chroma filtering the processing engines ask for.
int constexpr kDisplayConversionFlags = SWS_BILINEAR;
// Lines start where the vector code of libswscale likes them.
int constexpr kLineAlignment = 64;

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
    Proc::AVFrameOwner target = Proc::NewAVFrame();
    target->format = AV_PIX_FMT_BGRA;
    target->width = source.width;
    target->height = source.height;
    target->sample_aspect_ratio = source.sample_aspect_ratio.num > 0 && source.sample_aspect_ratio.den > 0
                                      ? source.sample_aspect_ratio
                                      : AVRational{1, 1};
    target->linesize[0] = FFALIGN(source.width * 4, kLineAlignment);
    target->buf[0] = av_buffer_pool_get(poolFor(static_cast<std::size_t>(target->linesize[0]) * static_cast<std::size_t>(source.height)));
    if (!target->buf[0])
        throw std::bad_alloc();
    target->data[0] = target->buf[0]->data;
    Proc::PixelRect const whole{0, 0, source.width, source.height};
    m_scaler.Scale(source, whole, *target, whole, kDisplayConversionFlags);
    return Proc::DataVideoFF::Adopt(*target, frame.GetTime(), frame.GetDuration());
}

// Frames of one size follow each other: their pictures reuse the memory of frames already
// shown instead of faulting in fresh pages every frame.
AVBufferPool* StreamFrameUploader::poolFor(std::size_t bytes)
{
    if (!m_pool || m_poolBytes != bytes)
    {
        m_pool.reset(av_buffer_pool_init(bytes, nullptr));
        m_poolBytes = bytes;
        if (!m_pool)
            throw std::bad_alloc();
    }
    return m_pool.get();
}

} // namespace Ogl
} // namespace Zanvel
