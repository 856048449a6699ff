#pragma once

#include "TemprilExport.h"

#include "Zanvel/Proc/IFilterFactory.h"
#include "Zanvel/Proc/IProcessingEvents.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamProcessor.h"
#include "Zanvel/RefCountImpl.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace Zanvel {
namespace Proc {
namespace BeatDetection {

// Finds the beats of an audio stream: a map from beat time in microseconds (from the stream's
// start) to strength. Each Start() analyses the whole stream on a thread of its own, which also
// sends the events; Beats() waits for the run to end.
class TEMPRIL_EXPORT Analyzer : public IStreamProcessor
{
public:
    // Converts `source` to 16-bit mono at its own rate and cuts it into blocks through filters
    // of `factory`; failures of the stream or the factory propagate.
    Analyzer(boost::intrusive_ptr<IStreamAudio> source, boost::intrusive_ptr<IFilterFactory const> const& factory);
    // Stops a run that is still going and waits for its thread.
    ~Analyzer() override;

    Analyzer(Analyzer const&) = delete;
    Analyzer& operator=(Analyzer const&) = delete;

    long AddRef() const override;
    long GetRefCount() const override;
    long Release() const override;

    // Throws ProcException "Thread is started already." while a run is active.
    void Start() override;
    // Pause takes effect when the thread begins its next block; both send their event at once,
    // on the calling thread.
    void Pause() override;
    void Resume() override;
    // Ends a running analysis at its next block (at once when paused), with an empty map.
    void Stop() override;
    void WaitUntilStopped() override;
    bool IsRunning() override;
    // Progress only goes to the events handler: always -1.
    int GetProgress() override;
    // No position is kept: always the smallest long long.
    long long GetPosition() override;
    void SetEventsHandler(IProcessingEvents* handler) override;

    // The beats of the last completed run, after waiting for an active one; empty after a
    // failure or a stop. Not to be called from the events handler.
    std::map<long long, double> Beats();

    // The body of the analysis thread.
    void Thread();

private:
    using Block = boost::intrusive_ptr<IDataAudio>;

    // Thrown at the interruption points once Stop() has asked for it.
    struct Interrupted
    {
    };

    struct Run;

    void analyse();
    void analyseBlock(Block const& block, Run& run);
    void addFrame(Run& run, std::size_t bytes);
    void waitWhilePaused();
    void checkInterruption();
    void setPaused(bool paused);

    RefCountImpl refCount_;
    std::atomic<IProcessingEvents*> events_{nullptr};
    std::unique_ptr<std::thread> thread_;
    boost::intrusive_ptr<IStreamAudio> stream_;
    std::condition_variable wake_;
    // Guards the pause and stop flags against lost wake-ups; the thread waits on it only while
    // paused, so Pause(), Resume() and Stop() never wait for a block to be analysed.
    std::mutex lock_;
    std::atomic<bool> paused_{false};
    std::atomic<bool> interruptionRequested_{false};
    std::atomic<std::int32_t> running_{0};
    double const hop_ = 0.01;
    double const window_ = 0.04644;
    double const delta_ = 0.35;
    double const alpha_ = 0.84;
    long long const blockDuration_ = 9288000;
    int sampleRate_ = 0;
    std::map<long long, double> beats_;
};

} // namespace BeatDetection
} // namespace Proc
} // namespace Zanvel
