#pragma once

#include "Zanvel/Proc/IAudioReblocker.h"
#include "Zanvel/Proc/StreamBase.h"

#include <boost/intrusive_ptr.hpp>

struct AVFrame;

namespace Zanvel {
namespace Proc {

// Gathers the samples of its source's blocks into blocks of one length. Until a length is set,
// blocks pass unchanged.
class AudioReblocker : public FilterBase<IAudioReblocker, IStreamAudio>
{
public:
    // Throws FilterException for a null source.
    static boost::intrusive_ptr<AudioReblocker> Create(boost::intrusive_ptr<IStreamAudio> source);

    void SetBlockDuration(long long duration) override;

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;
    void DoSeek() override;
    void ReleaseInternalData() override;

    boost::intrusive_ptr<IDataAudio> Read() override;

private:
    explicit AudioReblocker(boost::intrusive_ptr<IStreamAudio> source);

    // The source block that the next samples come from, with `offset_` of its samples taken.
    boost::intrusive_ptr<IDataAudio> nextPiece();
    // Copies what fits of the current piece into `frame` after `filled` samples; true when the
    // piece is used up.
    bool copyPiece(IDataAudio const& piece, AVFrame& frame, int& filled);
    void reset();

    long long blockDuration_ = 0;
    boost::intrusive_ptr<IDataAudio> piece_;
    int offset_ = 0;
    long long position_ = 0;
};

} // namespace Proc
} // namespace Zanvel
