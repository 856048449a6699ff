#pragma once

#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/StreamBase.h"

#include <boost/shared_ptr.hpp>

#include <atomic>

namespace Zanvel {
namespace AudIO {

class AudioReader;

// The sound of a reader as a stream of 16-bit blocks, timed by their sample count from the
// first one on. It ends when the reader is stopped, and also when the device goes away, after
// the sound the reader kept, so that the file gets all of it (the reader tells of the failure);
// it cannot seek. Read by one thread; Terminate() and the counters from any.
class RecordingStream : public Proc::StreamBase<Proc::IStreamAudio>
{
public:
    explicit RecordingStream(boost::shared_ptr<AudioReader> reader);

    // Lets the stream deliver; a Read() before it ends the stream.
    void Start();

    // The length delivered so far.
    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<Proc::IStream> reference) override;
    void DoSeek() override;
    Core::Property GetStatistic() const override;
    void ReleaseInternalData() override;
    void Terminate() override;

    boost::intrusive_ptr<Proc::IDataAudio> Read() override;
    boost::intrusive_ptr<Conf::IFormatCodecAudio const> GetFormatCodec() const override;

private:
    long long timeOfSample(long long sample) const;

    boost::shared_ptr<AudioReader> const reader_;
    boost::intrusive_ptr<Conf::IFormatCodecAudio const> const format_;
    std::atomic<bool> started_{false};
    std::atomic<long long> samplesRead_{0};
    std::atomic<long long> blocksRead_{0};
};

} // namespace AudIO
} // namespace Zanvel
