/*
 * Finds the beats of an audio stream on a background thread. The constructor chains the source
 * through a converter to 16-bit mono and a reblocker. Start() runs Thread(), where analyse() cuts
 * the blocks into hops, feeds them to the onset detector and stores the result in beats_. Pause()
 * and Stop() only set flags and wake the thread, which looks at them between blocks. Beats() waits
 * for a run in progress before it gives the result. A run cut short by a stop or an error leaves
 * no beats.
 */
#include "Analyzer.h"

#include "OnsetDetector.h"

#include "Zanvel/Conf/SampleInfo.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/ProcException.h"

#include <boost/interprocess/streams/bufferstream.hpp>

#include <glog/logging.h>

#include <limits>
#include <vector>

namespace Zanvel {
namespace Proc {
namespace BeatDetection {

namespace {

// Frames between two progress reports.
long long constexpr kProgressStep = 100;

} // namespace

Analyzer::Analyzer(boost::intrusive_ptr<IStreamAudio> source, boost::intrusive_ptr<IFilterFactory const> const& factory)
{
    if (!source)
        ZANVEL_THROW(ProcException, "Beat detection needs an audio stream.");
    boost::intrusive_ptr<Conf::IFormatCodecAudio const> const format = source->GetFormatCodec();
    if (!format)
        ZANVEL_THROW(ProcException, "The audio stream has no format description.");
    sampleRate_ = format->GetSampleInfo().sampleRate;

    if (!factory)
        ZANVEL_THROW(ProcException, "Beat detection needs the media core's filter factory.");

    boost::intrusive_ptr<IAudioConverter> const converter = factory->CreateAudioConverter(source, ImplNames::DEFAULT);
    converter->SetOutputSampleInfo(Conf::SampleInfo().Init(Conf::SAMPLE_FMT_S16, sampleRate_, Conf::CH_LAYOUT_MONO));
    boost::intrusive_ptr<IAudioReblocker> const reblocker = factory->CreateAudioReblocker(converter, ImplNames::DEFAULT);
    reblocker->SetBlockDuration(blockDuration_);
    stream_ = reblocker;
}

Analyzer::~Analyzer()
{
    Stop();
    // The last Release() may come from an event handler on the analysis thread. A thread cannot
    // join itself, and destroying a joinable std::thread ends the program, so it is detached;
    // WaitUntilStopped() then just drops the handle.
    if (thread_ && thread_->get_id() == std::this_thread::get_id()) {
        LOG(ERROR) << "Beat analyzer destroyed by its own analysis thread; the thread is left to end alone.";
        thread_->detach();
    }
    WaitUntilStopped();
    if (IsRunning())
        LOG(ERROR) << "Detecting thread is still running. It is forbidden to destroy object at moment.";
}

long Analyzer::AddRef() const
{
    return refCount_.AddRefImpl();
}

long Analyzer::GetRefCount() const
{
    return refCount_.GetRefCountImpl();
}

long Analyzer::Release() const
{
    long const remaining = refCount_.ReleaseImpl();
    if (remaining == 0)
        delete this;
    return remaining;
}

void Analyzer::Start()
{
    // Testing and claiming are one step, so of two simultaneous calls just one goes on.
    if (running_.fetch_add(1) != 0)
        ZANVEL_THROW(ProcException, "Thread is started already.");
    interruptionRequested_ = false;
    try {
        // A finished run leaves its thread joinable; replacing it without this join would end the
        // program.
        WaitUntilStopped();
        thread_ = std::make_unique<std::thread>(&Analyzer::Thread, this);
    } catch (...) {
        running_ = 0;
        throw;
    }
}

void Analyzer::Pause()
{
    setPaused(true);
    if (IProcessingEvents* const events = events_)
        events->OnPause();
}

void Analyzer::Resume()
{
    setPaused(false);
    if (IProcessingEvents* const events = events_)
        events->OnResume();
}

void Analyzer::Stop()
{
    if (!IsRunning())
        return;
    {
        // Changed under the lock, so that the thread cannot miss the wake-up between testing its
        // condition and falling asleep.
        std::lock_guard<std::mutex> guard(lock_);
        paused_ = false;
        interruptionRequested_ = true;
    }
    wake_.notify_all();
}

// Must not be called on the analysis thread while it is joinable, since it would join itself.
void Analyzer::WaitUntilStopped()
{
    if (!thread_)
        return;
    if (thread_->joinable())
        thread_->join();
    thread_.reset();
}

bool Analyzer::IsRunning()
{
    return running_ != 0;
}

int Analyzer::GetProgress()
{
    return -1;
}

long long Analyzer::GetPosition()
{
    return std::numeric_limits<long long>::min();
}

void Analyzer::SetEventsHandler(IProcessingEvents* handler)
{
    events_ = handler;
}

std::map<long long, double> Analyzer::Beats()
{
    if (IsRunning())
        WaitUntilStopped();
    return beats_;
}

void Analyzer::Thread()
{
    running_ = 1;
    boost::exception_ptr failure;
    try {
        if (IProcessingEvents* const events = events_)
            events->OnStart();
        analyse();
    } catch (Interrupted const&) {
        // A stop is no failure: the handler still gets OnProgress() with 100 and OnStop(), but the
        // beats are empty.
        beats_.clear();
    } catch (...) {
        beats_.clear();
        failure = boost::current_exception();
    }

    // An exception leaving a thread's function ends the program, so those of the handler are
    // caught apart.
    try {
        if (IProcessingEvents* const events = events_) {
            if (failure) {
                events->OnException(failure);
            } else {
                events->OnProgress(100, 0, 0, 0, 0);
                events->OnStop();
            }
        }
    } catch (std::exception const& error) {
        LOG(ERROR) << "The handler of beat detection events failed: " << error.what();
    } catch (...) {
        LOG(ERROR) << "The handler of beat detection events failed.";
    }
    // Set after the results and the events, so that whoever sees the run ended finds beats_
    // complete.
    running_ = 0;
}

// What one run keeps across blocks: the detector, the hop being filled and the frame count
// with its progress estimate.
struct Analyzer::Run
{
    Run(int sampleRate, double hop, double window)
        : detector(sampleRate, hop, window), hopBytes(static_cast<std::size_t>(detector.HopBytes())), buffer(hopBytes)
    {
    }

    // Must stay ahead of the next two members: hopBytes is taken from it and buffer is sized by
    // hopBytes, and members are initialised in order of declaration.
    OnsetDetector detector;
    std::size_t const hopBytes;
    std::vector<char> buffer;
    std::size_t filled = 0;
    long long frames = 0;
    long long total = 0;
};

void Analyzer::analyse()
{
    // Back to the start, so that a second Start() does not go on from where the last run ended.
    stream_->RequestSeek(0, nullptr);
    stream_->DoSeek();
    Run run(sampleRate_, hop_, window_);

    Block block = stream_->Read();
    long long const duration = stream_->GetDuration();
    if (block) {
        // Whole blocks only: the estimate may be passed during the last, partial block, and a
        // stream shorter than one block reports no progress before its end.
        auto const firstBlockBytes = static_cast<unsigned>(block->GetBuffer()->GetSize());
        // With a duration of 25.5 blocks and 8 hops in the first block this gives 25 x 8 = 200
        // frames, so frame 100 reports 50 percent.
        run.total = (duration / blockDuration_) * static_cast<long long>(firstBlockBytes / run.hopBytes);
        while (block) {
            waitWhilePaused();
            analyseBlock(block, run);
            checkInterruption();
            block = stream_->Read();
        }
        if (run.filled > 0)
            addFrame(run, run.filled);
    }
    beats_ = run.detector.Beats(delta_, alpha_);
}

// Every frame takes one whole hop of new samples, also across the end of a block, so that frame
// n always ends at sample (n + 1) x hop and beat times do not drift from block to block. Only the
// stream's last hop may be short.
void Analyzer::analyseBlock(Block const& block, Run& run)
{
    boost::intrusive_ptr<IBlob> const samples = block->GetBuffer();
    boost::interprocess::basic_ibufferstream<char> bytes(reinterpret_cast<char const*>(samples->GetData()),
                                                         samples->GetSize());
    // The read that runs past the end of the block sets fail and ends the loop, with its bytes
    // kept in the buffer. Hops of 1000 bytes and a block of 2500 give two frames and leave 500
    // bytes, which the next block tops up.
    while (!bytes.fail()) {
        bytes.read(run.buffer.data() + run.filled, static_cast<std::streamsize>(run.hopBytes - run.filled));
        run.filled += static_cast<std::size_t>(bytes.gcount());
        if (run.filled == run.hopBytes)
            addFrame(run, run.hopBytes);
    }
}

void Analyzer::addFrame(Run& run, std::size_t bytes)
{
    run.detector.AddFrame(run.buffer.data(), bytes);
    run.filled = 0;
    ++run.frames;
    if (run.frames % kProgressStep == 0 && run.total > 0) {
        if (IProcessingEvents* const events = events_)
            events->OnProgress(static_cast<int>(static_cast<double>(run.frames) / static_cast<double>(run.total) * 100.0),
                               0, 0, 0, 0);
    }
}

void Analyzer::waitWhilePaused()
{
    std::unique_lock<std::mutex> guard(lock_);
    wake_.wait(guard, [this] { return !paused_ || interruptionRequested_; });
    guard.unlock();
    checkInterruption();
}

// Leaves analyse() by an exception that Thread() catches. A stop requested during a block takes
// effect once that block is analysed.
void Analyzer::checkInterruption()
{
    if (interruptionRequested_)
        throw Interrupted();
}

void Analyzer::setPaused(bool paused)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        paused_ = paused;
    }
    wake_.notify_all();
}

} // namespace BeatDetection
} // namespace Proc
} // namespace Zanvel
