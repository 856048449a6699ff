#pragma once

#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/RefCountImpl.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// Makes one frame of a source last a fixed duration: after creation and after every seek the
// stream delivers the source's next frame, stamped to start at the current position and to
// reach the end, and then ends. A frame-rate filter put after it repeats that one long frame,
// which turns a still picture into a video of any length.
class FrameStretch : public RefCounted<IStreamVideo>
{
public:
    // Throws std::invalid_argument for a null source or a duration that is not positive.
    static boost::intrusive_ptr<IStreamVideo> Create(boost::intrusive_ptr<IStreamVideo> const& source,
                                                     long long duration);

    // The stream takes no property settings: both throw FilterException.
    void Initialize(Core::Property const& settings) override;
    Core::Property GetSettings() const override;

    long long GetDuration() const override;
    long long GetPosition() override;

    // The position goes to `time` within [0, duration]; the source always goes back to 0, as
    // its first frame is the one stretched.
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;
    void DoSeek() override;
    bool GetSeekResult() override;

    Core::Property GetStatistic() const override;
    void Terminate() override;
    bool IsTerminated() const override;
    void ReleaseInternalData() override;

    boost::intrusive_ptr<IDataVideo> Read() override;
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> GetFormatCodec() const override;

private:
    FrameStretch(boost::intrusive_ptr<IStreamVideo> const& source, long long duration);

    long long position_ = 0;
    long long const duration_;
    boost::intrusive_ptr<IStreamVideo> const source_;
};

} // namespace Proc
} // namespace Zanvel
