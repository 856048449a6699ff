#pragma once

#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/StreamBase.h"

#include <boost/rational.hpp>

#include <optional>

namespace Zanvel {
namespace Proc {

// Delivers frames at a constant rate: frame k starts at k / rate and shows the source frame
// that is showing then, so source frames repeat or drop out. It runs to the source's
// duration, holding the last frame where the source ends early; a source without duration
// ends with its last frame.
class FilterFrameRate : public FilterBase<IStreamVideo>
{
public:
    // Throws FilterException for a null source or a rate that is not positive.
    FilterFrameRate(boost::intrusive_ptr<IStreamVideo> source, boost::rational<long long> const& frameRate);

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;
    void ReleaseInternalData() override;

    boost::intrusive_ptr<IDataVideo> Read() override;
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> GetFormatCodec() const override;

private:
    // The source's duration as it was at its last read or seek: a source (a map being edited)
    // may change its length, but only what it reads next shows that, and asking is a walk over
    // all its pieces.
    long long sourceDuration();
    boost::intrusive_ptr<IDataVideo> readSource();
    long long timeOfFrame(long long frame) const;
    long long frameAt(long long time) const;

    boost::rational<long long> frameRate_;
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> format_;
    long long nextFrame_ = 0;
    // The source frame showing at the next output time, and the one after it.
    boost::intrusive_ptr<IDataVideo> current_;
    boost::intrusive_ptr<IDataVideo> following_;
    bool sourceEnded_ = false;
    std::optional<long long> sourceDuration_;
};

} // namespace Proc
} // namespace Zanvel
