#pragma once

#include "Zanvel/Proc/IMuxer.h"
#include "Zanvel/Proc/IStreamEncoded.h"
#include "Zanvel/Proc/IStreamProcessor.h"
#include "Zanvel/RefCountImpl.h"

#include <boost/exception_ptr.hpp>
#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Zanvel {
namespace Proc {

// Runs an encoding chain: a run thread writes the header, starts one thread per encoded stream
// (so that rendering and encoding of the streams overlap), waits for them and writes the
// trailer, which commits the file. Streams are kept within kLeadMicroseconds of each other so
// that the muxer's interleaving stays short. 100 % is reported only once the file is committed;
// a stop or a failure aborts the muxer, which discards a file written atomically and leaves one
// written in place with what it holds.
class StreamProcessor final : public RefCounted<IStreamProcessor>
{
public:
    static long long constexpr kLeadMicroseconds = 1000000;

    StreamProcessor(std::vector<boost::intrusive_ptr<IStreamEncoded>> streams, boost::intrusive_ptr<IMuxer> muxer,
                    bool allStreamsEncoded);
    // Stops a running processor and waits for it.
    ~StreamProcessor() override;

    void Start() override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    void WaitUntilStopped() override;
    bool IsRunning() override;
    int GetProgress() override;
    long long GetPosition() override;
    void SetEventsHandler(IProcessingEvents* handler) override;

private:
    void run();
    void encode(std::size_t index);
    // Waits while the stream is ahead of the slowest running one; false once stopped.
    bool waitForTurn(std::size_t index);
    void noteFailure(boost::exception_ptr failure);
    void reportProgress();
    long long totalDuration() const;
    long long slowestTime();

    std::vector<boost::intrusive_ptr<IStreamEncoded>> const streams_;
    boost::intrusive_ptr<IMuxer> const muxer_;
    std::vector<int> muxerIndexes_; // written by the run thread before the stream threads start
    bool const allStreamsEncoded_;

    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> running_{false};
    std::atomic<int> progress_{-1};
    std::chrono::steady_clock::time_point startTime_; // written by Start() before the run thread
    // The length of the longest stream, asked once by Start() before the run thread: a
    // composition's length walks all its pieces, and the progress wants it for every packet.
    long long duration_ = 0;

    // Guarded by turnMutex_: which stream threads still run, and the first failure.
    std::mutex turnMutex_;
    std::condition_variable turnChanged_;
    std::vector<bool> streamRunning_;
    boost::exception_ptr failure_;

    // Guarded by eventsMutex_, held while an event is delivered, so that after
    // SetEventsHandler(nullptr) returns no event reaches the former handler.
    std::mutex eventsMutex_;
    IProcessingEvents* events_ = nullptr;
    int lastReportedPercent_ = -1;

    // Owned by the thread that calls Start(), Stop()/WaitUntilStopped() and the destructor.
    std::mutex threadMutex_;
    std::thread runThread_;
    bool started_ = false;
};

} // namespace Proc
} // namespace Zanvel
