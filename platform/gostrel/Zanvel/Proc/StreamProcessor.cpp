/*
 * Encodes several streams in parallel into one muxer and reports the outcome to a handler. Start()
 * launches a run thread that adds the streams, writes the header, runs one encoding thread per
 * stream, joins them, and then finishes or aborts the muxer. Before each packet an encoder waits
 * for its turn, which keeps the streams close together in time. turnMutex_ covers the running
 * flags and the recording of a failure; eventsMutex_ covers the handler and its calls.
 */
#include "Zanvel/Proc/StreamProcessor.h"

#include "Zanvel/Proc/CreateStreamProcessor.h"
#include "Zanvel/Proc/ProcessingError.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <limits>

namespace Zanvel {
namespace Proc {

boost::intrusive_ptr<IStreamProcessor> CreateStreamProcessor(std::vector<boost::intrusive_ptr<IStream>> const& streams,
                                                             boost::intrusive_ptr<IMuxer> const& muxer)
{
    std::vector<boost::intrusive_ptr<IStreamEncoded>> encoded;
    bool allEncoded = true;
    for (boost::intrusive_ptr<IStream> const& stream : streams)
    {
        // The cast of a null entry gives null, so it fails the same test as a stream of another
        // kind.
        auto* const stage = dynamic_cast<IStreamEncoded*>(stream.get());
        allEncoded = allEncoded && stage != nullptr;
        if (stage)
            encoded.emplace_back(stage);
    }
    // A missing muxer is not reported here either: it makes the run fail in the same way as an
    // unsuitable stream.
    return new StreamProcessor(std::move(encoded), muxer, allEncoded && muxer);
}

StreamProcessor::StreamProcessor(std::vector<boost::intrusive_ptr<IStreamEncoded>> streams,
                                 boost::intrusive_ptr<IMuxer> muxer, bool allStreamsEncoded)
    : streams_(std::move(streams))
    , muxer_(std::move(muxer))
    , allStreamsEncoded_(allStreamsEncoded)
    , streamRunning_(streams_.size(), false)
{
}

StreamProcessor::~StreamProcessor()
{
    // The run thread uses this object, so it must have ended before the members go.
    Stop();
    WaitUntilStopped();
}

void StreamProcessor::Start()
{
    std::lock_guard<std::mutex> lock(threadMutex_);
    // started_ stays set after the run ends, so a processor runs only once.
    if (started_)
        return;
    started_ = true;
    running_ = true;
    // Set before the thread is created, because the run reads both the duration and the start
    // time.
    duration_ = totalDuration();
    startTime_ = std::chrono::steady_clock::now();
    runThread_ = std::thread([this] { run(); });
}

void StreamProcessor::Pause()
{
}

void StreamProcessor::Resume()
{
}

void StreamProcessor::Stop()
{
    stopRequested_ = true;
    // Taking the mutex closes the gap between a waiter's check of stopRequested_ and its going to
    // sleep, in which the wake-up would be lost.
    std::lock_guard<std::mutex> lock(turnMutex_);
    turnChanged_.notify_all();
}

void StreamProcessor::WaitUntilStopped()
{
    // Joins the run thread, so it must not be called from a handler's callback, which runs on that
    // thread or on one it waits for.
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (runThread_.joinable())
        runThread_.join();
}

bool StreamProcessor::IsRunning()
{
    return running_;
}

int StreamProcessor::GetProgress()
{
    return progress_;
}

long long StreamProcessor::GetPosition()
{
    if (!started_)
        return std::numeric_limits<long long>::min();
    std::lock_guard<std::mutex> lock(turnMutex_);
    return slowestTime();
}

void StreamProcessor::SetEventsHandler(IProcessingEvents* handler)
{
    // Callbacks are made with this mutex held: once this returns, the old handler gets no more
    // calls, and a callback must not call it.
    std::lock_guard<std::mutex> lock(eventsMutex_);
    events_ = handler;
}

void StreamProcessor::run()
{
    {
        std::lock_guard<std::mutex> lock(eventsMutex_);
        if (events_)
            events_->OnStart();
    }
    try
    {
        if (!allStreamsEncoded_ || streams_.empty())
            ThrowTranscodingError(TranscodingErrors::NO_SUITABLE_STREAMS, {}, 0, "No encoded stream to write");
        // The indexes end up in the order of streams_, which encode() relies on.
        for (boost::intrusive_ptr<IStreamEncoded> const& stream : streams_)
            muxerIndexes_.push_back(muxer_->AddStream(stream->GetEncoder()));
        muxer_->WriteHeader();
    }
    catch (...)
    {
        noteFailure(boost::current_exception());
    }
    if (!failure_)
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(turnMutex_);
            // All streams count as running before the first thread starts, so an early encoder
            // waits for those not yet under way.
            std::fill(streamRunning_.begin(), streamRunning_.end(), true);
        }
        for (std::size_t index = 0; index < streams_.size(); ++index)
            threads.emplace_back([this, index] { encode(index); });
        for (std::thread& thread : threads)
            thread.join();
    }
    if (!failure_ && !stopRequested_)
    {
        try
        {
            muxer_->Finish();
        }
        catch (...)
        {
            noteFailure(boost::current_exception());
        }
    }
    bool const finished = !failure_ && !stopRequested_;
    if (muxer_ && !finished)
        muxer_->Abort();
    // Cleared before the closing callback, so IsRunning() already answers false inside it.
    running_ = false;
    std::lock_guard<std::mutex> lock(eventsMutex_);
    if (!events_)
        return;
    // A failed run ends with OnException and no OnStop; a stopped one gets OnStop without the 100
    // % report.
    if (failure_)
    {
        events_->OnException(failure_);
        return;
    }
    if (finished)
    {
        progress_ = 100;
        long long const duration = duration_;
        auto const elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - startTime_);
        events_->OnProgress(100, duration, duration, static_cast<int>(elapsed.count()), 0);
    }
    events_->OnStop();
}

void StreamProcessor::encode(std::size_t index)
{
    AVPacket* packet = av_packet_alloc();
    try
    {
        if (!packet)
            ThrowTranscodingError(TranscodingErrors::OUT_OF_MEMORY, {}, AVERROR(ENOMEM), "No packet to encode into");
        while (waitForTurn(index) && streams_[index]->ReadPacket(*packet))
        {
            muxer_->WritePacket(muxerIndexes_[index], *packet);
            // One packet serves the whole stream, so it is emptied before the next read.
            av_packet_unref(packet);
            reportProgress();
        }
    }
    catch (...)
    {
        noteFailure(boost::current_exception());
    }
    // Also releases data left in the packet by an exception, and accepts a null packet.
    av_packet_free(&packet);
    std::lock_guard<std::mutex> lock(turnMutex_);
    // An ended stream's time no longer advances; without this the others could wait for it
    // forever.
    streamRunning_[index] = false;
    turnChanged_.notify_all();
}

bool StreamProcessor::waitForTurn(std::size_t index)
{
    std::unique_lock<std::mutex> lock(turnMutex_);
    // The caller's encoded time may have moved on since its last turn, so the waiting streams must
    // compare again.
    turnChanged_.notify_all();
    turnChanged_.wait(lock, [this, index] {
        if (stopRequested_ || failure_)
            return true;
        // With a lead of 1000000, a stream at 5000000 waits while another is at 3000000 and goes
        // on once that one reaches 4000000. The slowest running stream finds none behind it and is
        // not held back.
        long long const own = streams_[index]->GetEncodedTime();
        for (std::size_t other = 0; other < streams_.size(); ++other)
        {
            if (other != index && streamRunning_[other] && streams_[other]->GetEncodedTime() + kLeadMicroseconds < own)
                return false;
        }
        return true;
    });
    // A stop or failure also ends the wait, and here it becomes false so that encode() leaves its
    // loop.
    return !stopRequested_ && !failure_;
}

void StreamProcessor::noteFailure(boost::exception_ptr failure)
{
    std::lock_guard<std::mutex> lock(turnMutex_);
    // The first failure is the one reported; waking the waiters lets the other encoders end too.
    if (!failure_)
        failure_ = failure;
    turnChanged_.notify_all();
}

long long StreamProcessor::totalDuration() const
{
    long long duration = 0;
    for (boost::intrusive_ptr<IStreamEncoded> const& stream : streams_)
        duration = std::max(duration, stream->GetDuration());
    return duration;
}

long long StreamProcessor::slowestTime()
{
    // The caller holds turnMutex_. Ended streams are left out, so the result is duration_ when
    // none is running.
    long long slowest = duration_;
    for (std::size_t index = 0; index < streams_.size(); ++index)
    {
        if (streamRunning_[index])
            slowest = std::min(slowest, streams_[index]->GetEncodedTime());
    }
    return slowest;
}

void StreamProcessor::reportProgress()
{
    long long position = 0;
    {
        // Released before eventsMutex_ is taken, so that a callback can call GetPosition() or
        // Stop(), which lock it themselves.
        std::lock_guard<std::mutex> lock(turnMutex_);
        position = slowestTime();
    }
    long long const duration = duration_;
    // 100 % is kept for the committed file.
    int const percent = duration > 0 ? static_cast<int>(std::clamp(position * 100 / duration, 0LL, 99LL)) : 0;
    std::lock_guard<std::mutex> lock(eventsMutex_);
    // Several encoders report here, and one may arrive late with an older position; dropping it
    // keeps the progress rising.
    if (percent <= lastReportedPercent_)
        return;
    lastReportedPercent_ = percent;
    progress_ = percent;
    auto const elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startTime_);
    // Assumes a steady pace: 25 % after 30000 ms gives 30000 * 75 / 25 / 1000 = 90 seconds. At 0 %
    // there is no pace to go by, so it is 0.
    long long const remaining = percent > 0 ? elapsed.count() * (100 - percent) / percent / 1000 : 0;
    if (events_)
        events_->OnProgress(percent, position, duration, static_cast<int>(elapsed.count() / 1000), static_cast<int>(remaining));
}

} // namespace Proc
} // namespace Zanvel
