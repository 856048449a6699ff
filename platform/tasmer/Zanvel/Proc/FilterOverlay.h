#pragma once

#include "Zanvel/Proc/FrameScaler.h"
#include "Zanvel/Proc/IFilterOverlay.h"
#include "Zanvel/Proc/StreamBase.h"

namespace Zanvel {
namespace Proc {

// The overlay filter on the CPU: a picture of another size or pixel format is scaled and
// converted to the frame's before it is laid over it.
class FilterOverlay : public FilterBase<IFilterOverlay, IStreamVideo>
{
public:
    // Throws FilterException for a null source.
    static boost::intrusive_ptr<FilterOverlay> Create(boost::intrusive_ptr<IStreamVideo> source);

    void SetOverlayProvider(boost::intrusive_ptr<IOverlayProvider> const& provider) override;

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;

    boost::intrusive_ptr<IDataVideo> Read() override;

private:
    explicit FilterOverlay(boost::intrusive_ptr<IStreamVideo> source);

    boost::intrusive_ptr<IOverlayProvider> provider_;
    FrameScaler frameScaler_;
    FrameScaler pictureScaler_;
};

} // namespace Proc
} // namespace Zanvel
