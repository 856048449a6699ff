#pragma once

#include "BeatDetection/BeatDetector.h"

#include "Zanvel/Proc/IFilterFactory.h"
#include "Zanvel/Proc/IProcessingEvents.h"
#include "Zanvel/Proc/IStreamAudio.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <mutex>

namespace Zanvel {
namespace Proc {
namespace BeatDetection {
class Analyzer;
} // namespace BeatDetection
} // namespace Proc
} // namespace Zanvel

namespace BeatDetection {

// Runs the beat analyzer over an audio stream and hands its progress to the task's reporter;
// a cancel of the task stops the analyzer at its next progress report.
class BeatDetectorImpl
    : public BeatDetector
    , public Zanvel::Proc::IProcessingEvents
{
public:
    // Creates the analyzer on the stream; its failures propagate.
    BeatDetectorImpl(boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> const& stream,
                     boost::intrusive_ptr<Zanvel::Proc::IFilterFactory const> const& factory);
    ~BeatDetectorImpl() override;

    BeatDetectorImpl(BeatDetectorImpl const&) = delete;
    BeatDetectorImpl& operator=(BeatDetectorImpl const&) = delete;

    using BeatDetector::execute;
    void execute(Task::Object::Reporter* reporter) override;
    // Completed, or WasCancelled or Failed when the run ended so.
    int result() const override;
    std::map<long long, double> beats() const override;
    void pause() override;
    void resume() override;

    void OnException(boost::exception_ptr error) override;
    void OnProgress(int percent, long long, long long, int, int) override;
    void OnStart() override;
    void OnPause() override;
    void OnResume() override;
    void OnStop() override;

private:
    // Created in the constructor, released in the destructor; its own calls are thread-safe.
    boost::intrusive_ptr<Zanvel::Proc::BeatDetection::Analyzer> analyzer;
    // Guards the three fields below against the analyzer's thread.
    mutable std::mutex mutex;
    Task::Object::Reporter* reporter = nullptr;
    std::map<long long, double> detectedBeats;
    int resultCode = Running;
};

} // namespace BeatDetection
