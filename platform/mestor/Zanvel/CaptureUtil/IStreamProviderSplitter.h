#pragma once

#include "Zanvel/CaptureUtil/ICaptureStream.h"

#include <string>

namespace Zanvel {
namespace CaptureUtil {

// Hands out capture streams to their consumers, by name.
template <class Stream>
class IStreamProvider : public virtual IRefCountable
{
public:
    virtual boost::intrusive_ptr<ICaptureStream<Stream>> GetStream(std::string const& name,
                                                                   ICaptureStreamObserver<StreamData<Stream>>* observer) = 0;
};

// The producer side of a capture: frames go in, and the whole capture is stopped here.
template <class Stream>
class IStreamSplitter : public virtual IRefCountable
{
public:
    using Data = StreamData<Stream>;
    using FormatCodec = std::remove_const_t<typename decltype(std::declval<Stream&>().GetFormatCodec())::element_type>;

    virtual void SetFrame(boost::intrusive_ptr<Data const> const& frame) = 0;
    virtual void NotifySkipped(boost::intrusive_ptr<Data const> const& frame) = 0;
    virtual void NotifyDecodeError() = 0;
    virtual void SetFormatCodec(boost::intrusive_ptr<FormatCodec const> const& format) = 0;
    virtual void Terminate() = 0;
};

template <class Stream>
class IStreamProviderSplitter : public virtual IStreamProvider<Stream>, public virtual IStreamSplitter<Stream>
{
};

} // namespace CaptureUtil
} // namespace Zanvel
