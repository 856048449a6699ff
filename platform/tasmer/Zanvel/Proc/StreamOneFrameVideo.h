#pragma once

#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/Settings.h"
#include "Zanvel/Proc/StreamBase.h"

#include <boost/intrusive_ptr.hpp>

#include <optional>

namespace Zanvel {
namespace Proc {

// A stream over one frame that it delivers a number of times after every seek (once until
// SettingsStreamOneFrame says otherwise). Copy i starts at i times the frame's duration; the
// stream lasts as long as all copies. A frame without duration is delivered after any seek.
class StreamOneFrameVideo : public StreamBase<IStreamVideo>
{
public:
    // Throws FilterException for a null frame.
    static boost::intrusive_ptr<StreamOneFrameVideo> Create(boost::intrusive_ptr<IDataVideo> const& frame);

    // Takes SettingsStreamOneFrame; another class or a count below 1 throws FilterException.
    void SetSettings(Settings const& settings);

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;
    void DoSeek() override;
    Core::Property GetStatistic() const override;
    void ReleaseInternalData() override;

    boost::intrusive_ptr<IDataVideo> Read() override;
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> GetFormatCodec() const override;

private:
    explicit StreamOneFrameVideo(boost::intrusive_ptr<IDataVideo> frame);

    long long copyDuration() const;

    boost::intrusive_ptr<IDataVideo> frame_;
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> format_;
    int frameCount_ = 1;
    int nextCopy_ = 0;
    std::optional<long long> requestedSeek_;
    long long framesRead_ = 0;
};

} // namespace Proc
} // namespace Zanvel
