#pragma once

#include "Zanvel/CaptureUtil/IStreamProviderSplitter.h"
#include "Zanvel/RefCountImpl.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace CaptureUtil {

// A splitter that gives its one capture stream to every consumer, whatever name it asks for:
// consumers share the stream and its read position. Frames pushed in are ignored.
template <class Stream>
class StreamSplitterSimple : public RefCounted<IStreamProviderSplitter<Stream>>
{
public:
    using Base = IStreamSplitter<Stream>;

    static boost::intrusive_ptr<IStreamProviderSplitter<Stream>> Create(boost::intrusive_ptr<ICaptureStream<Stream>> const& stream)
    {
        return new StreamSplitterSimple(stream);
    }

    boost::intrusive_ptr<ICaptureStream<Stream>> GetStream(std::string const&,
                                                           ICaptureStreamObserver<StreamData<Stream>>*) override
    {
        return m_stream;
    }

    void SetFrame(boost::intrusive_ptr<typename Base::Data const> const&) override {}
    void NotifySkipped(boost::intrusive_ptr<typename Base::Data const> const&) override {}
    void NotifyDecodeError() override {}
    void SetFormatCodec(boost::intrusive_ptr<typename Base::FormatCodec const> const&) override {}
    void Terminate() override { m_stream->Terminate(); }

private:
    explicit StreamSplitterSimple(boost::intrusive_ptr<ICaptureStream<Stream>> const& stream) : m_stream(stream) {}

    boost::intrusive_ptr<ICaptureStream<Stream>> const m_stream;
};

} // namespace CaptureUtil
} // namespace Zanvel
