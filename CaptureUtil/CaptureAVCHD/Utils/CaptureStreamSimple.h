/*
 * Adapts a decoding stream to the capture stream interface by plain forwarding. It keeps no
 * position or state of its own: seeks, reads and termination act directly on the wrapped stream,
 * so anyone else who uses that stream sees their effect. A seek stays in two steps, RequestSeek()
 * and DoSeek(), each passed on when it is called.
 */
#pragma once

#include "Zanvel/CaptureUtil/ICaptureStream.h"
#include "Zanvel/RefCountImpl.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace CaptureUtil {

// A capture stream that reads a decoding stream: every stream operation goes to it. Its
// observers are kept but never told anything, and a time shift is ignored.
template <class Stream>
class CaptureStreamSimple : public RefCounted<ICaptureStream<Stream>>
{
public:
    // The stream must not be null, since the forwarding calls use it unchecked.
    explicit CaptureStreamSimple(boost::intrusive_ptr<Stream> const& stream) : m_stream(stream) {}

    void Initialize(Core::Property const& settings) override { m_stream->Initialize(settings); }
    Core::Property GetSettings() const override { return m_stream->GetSettings(); }
    long long GetDuration() const override { return m_stream->GetDuration(); }
    long long GetPosition() override { return m_stream->GetPosition(); }
    boost::intrusive_ptr<Proc::IData> ReadStream() override { return m_stream->ReadStream(); }
    void RequestSeek(long long time, boost::intrusive_ptr<Proc::IStream> reference) override
    {
        m_stream->RequestSeek(time, reference);
    }
    void DoSeek() override { m_stream->DoSeek(); }
    bool GetSeekResult() override { return m_stream->GetSeekResult(); }
    // Goes through the typed getter, so both getters describe the same codec.
    boost::intrusive_ptr<Conf::IFormatCodec const> GetFormatCodecBase() const override { return GetFormatCodec(); }
    Core::Property GetStatistic() const override { return m_stream->GetStatistic(); }
    void Terminate() override { m_stream->Terminate(); }
    bool IsTerminated() const override { return m_stream->IsTerminated(); }
    void ReleaseInternalData() override { m_stream->ReleaseInternalData(); }
    // The return type is taken from the wrapped stream, so one template serves video and audio
    // alike.
    auto Read() -> decltype(std::declval<Stream&>().Read()) override { return m_stream->Read(); }
    auto GetFormatCodec() const -> decltype(std::declval<Stream const&>().GetFormatCodec()) override
    {
        return m_stream->GetFormatCodec();
    }

    void SetTimeShift(boost::intrusive_ptr<TimeShift> const&) override {}

private:
    boost::intrusive_ptr<Stream> const m_stream;
};

} // namespace CaptureUtil
} // namespace Zanvel
