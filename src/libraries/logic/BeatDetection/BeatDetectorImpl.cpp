/*
 * Runs one analysis from start to end inside execute() and turns its outcome into a result code
 * and a beat map. The analyzer reports back through the On... events, which can change the outcome
 * while execute() is still waiting for the beats. The mutex guards the reporter, the code and the
 * map on both paths, and execute() takes it only for short steps around the analyzer calls. A run
 * counts as completed only if no event has set another code before the beats are stored.
 */
#include "BeatDetection/BeatDetectorImpl.h"

#include "Analyzer.h"

#include <boost/exception/diagnostic_information.hpp>

#include <glog/logging.h>

#include <exception>

namespace BeatDetection {

// The analyzer is created here because the header only declares its class.
BeatDetectorImpl::BeatDetectorImpl(boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> const& stream,
                                   boost::intrusive_ptr<Zanvel::Proc::IFilterFactory const> const& factory)
    : analyzer(new Zanvel::Proc::BeatDetection::Analyzer(stream, factory))
{
}

// Defaulted here, where Analyzer is a complete type, since releasing the intrusive pointer needs
// its definition.
BeatDetectorImpl::~BeatDetectorImpl() = default;

void BeatDetectorImpl::execute(Task::Object::Reporter* runReporter)
{
    {
        // The lock ends with this block: OnProgress takes the same non-recursive mutex, so holding
        // it across the analyzer calls below would block the progress events.
        std::lock_guard<std::mutex> const guard(mutex);
        reporter = runReporter;
    }
    try
    {
        // The handler is set before the start so that the first events of the run already reach
        // this object.
        analyzer->SetEventsHandler(this);
        analyzer->Start();
        // The beats go into a local map first, so the lock is not held while the analyzer delivers
        // them.
        std::map<long long, double> found = analyzer->Beats();
        std::lock_guard<std::mutex> const guard(mutex);
        // An event may have ended the run otherwise by now. After a cancel at 40 percent the code
        // is already WasCancelled (1), so it stays 1 and the beats in the local map are dropped.
        if (resultCode == Running)
        {
            detectedBeats.swap(found);
            resultCode = Completed;
        }
    }
    catch (std::exception const& error)
    {
        LOG(ERROR) << boost::diagnostic_information(error);
        // A failed run leaves no beats behind, so beats() returns an empty map beside the Failed
        // code.
        std::lock_guard<std::mutex> const guard(mutex);
        resultCode = Failed;
        detectedBeats.clear();
    }
    std::lock_guard<std::mutex> const guard(mutex);
    // The reporter is used for this run only; with null here, a late progress event returns early
    // instead of calling it.
    reporter = nullptr;
}

int BeatDetectorImpl::result() const
{
    std::lock_guard<std::mutex> const guard(mutex);
    return resultCode;
}

std::map<long long, double> BeatDetectorImpl::beats() const
{
    std::lock_guard<std::mutex> const guard(mutex);
    // Returns a copy made under the lock, so the caller can read it without further locking.
    return detectedBeats;
}

void BeatDetectorImpl::pause()
{
    analyzer->Pause();
}

void BeatDetectorImpl::resume()
{
    analyzer->Resume();
}

// Takes the failures that the analyzer hands over as an event instead of throwing them from
// Start() or Beats(). Setting Failed here keeps execute() from marking the run as completed
// afterwards.
void BeatDetectorImpl::OnException(boost::exception_ptr error)
{
    LOG(ERROR) << "Beat detection failed" << boost::diagnostic_information(error);
    std::lock_guard<std::mutex> const guard(mutex);
    resultCode = Failed;
    detectedBeats.clear();
}

void BeatDetectorImpl::OnProgress(int percent, long long, long long, int, int)
{
    std::lock_guard<std::mutex> const guard(mutex);
    // Nothing is reported outside a run, and after a cancel further progress events are ignored,
    // so the analyzer is stopped once.
    if (!reporter || resultCode == WasCancelled)
        return;
    try
    {
        // The reporter expects a fraction: 45 becomes 0.45. The divisor must stay a floating
        // literal, as integer division would give 0 for 0 to 99. This call is also where a cancel
        // of the task shows up, as a thrown Cancelled.
        reporter->report(percent / 100.0);
    }
    catch (Task::Object::Cancelled const&)
    {
        // The code is what tells execute() to discard the beats it receives after the stop.
        resultCode = WasCancelled;
        analyzer->Stop();
        detectedBeats.clear();
    }
}

void BeatDetectorImpl::OnStart()
{
}

void BeatDetectorImpl::OnPause()
{
}

void BeatDetectorImpl::OnResume()
{
}

void BeatDetectorImpl::OnStop()
{
}

} // namespace BeatDetection
