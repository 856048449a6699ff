#pragma once

#include "Zanvel/Core/DataOutputFF.h"
#include "Zanvel/Proc/IMuxer.h"
#include "Zanvel/RefCountImpl.h"

#include <boost/intrusive_ptr.hpp>

#include <chrono>
#include <mutex>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVRational;

namespace Zanvel {
namespace Proc {

// The muxer over libavformat, writing through a DataOutputFF. A WAV file has sizes in its header
// that cover what it holds every few seconds, so that one cut short by a kill still plays.
class MuxerFF final : public RefCounted<IMuxer>
{
public:
    // Throws TranscodingException (INVALID_PRESET) for a container libavformat cannot write.
    static boost::intrusive_ptr<IMuxer> Create(std::string const& container,
                                               boost::intrusive_ptr<Core::DataOutputFF> const& output);
    ~MuxerFF() override;

    bool IsGlobalHeaderRequired() const override;
    std::string const& GetContainer() const override { return container_; }
    int AddStream(AVCodecContext const& encoder) override;
    void WriteHeader() override;
    void WritePacket(int index, AVPacket& packet) override;
    void Finish() override;
    void Abort() override;

private:
    MuxerFF(std::string container, boost::intrusive_ptr<Core::DataOutputFF> output);
    void checkStreamFits(AVCodecContext const& encoder) const;
    void close();
    void shiftNegativeStart(int index, AVPacket& packet);
    void keepWavSizesCurrent();

    std::string const container_;
    // All below guarded by mutex_: packets come from the processor's stream threads.
    std::mutex mutex_;
    boost::intrusive_ptr<Core::DataOutputFF> output_;
    AVFormatContext* context_ = nullptr;
    AVIOContext* io_ = nullptr;
    std::vector<AVRational> encoderTimeBases_;
    // Per stream, what its timestamps are moved by; -1 until its first packet.
    std::vector<long long> startShifts_;
    bool headerWritten_ = false;
    bool keepsWavSizes_ = false;
    std::chrono::steady_clock::time_point nextWavSizes_;
};

} // namespace Proc
} // namespace Zanvel
