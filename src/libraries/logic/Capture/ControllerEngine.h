#pragma once

#include "Capture/Audio.h"
#include "Capture/Controller.h"

#include "Types/String.h"
#include "Zanvel/Proc/IProcessingEvents.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamProcessor.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <condition_variable>
#include <mutex>

namespace Zanvel {
namespace AudIO {
class AudioReader;
class SimpleAudioTiming;
} // namespace AudIO
} // namespace Zanvel

namespace Capture {

// The recording of one voice-over record: the device's reader, the clock and the chain that
// encodes the sound into the file. GUI thread, except the processing events.
class Controller::Engine : public Zanvel::Proc::IProcessingEvents
{
public:
    Engine();
    // A recording still running is finished first, so that its file is complete.
    ~Engine() override;

    Engine(Engine const&) = delete;
    Engine& operator=(Engine const&) = delete;

    Types::String const* filePathText() const { return &filePath; }
    Types::String const* errorText() const { return &errorString; }

    // Clears the failure text and applies the values' volume to their device.
    void configure(Audio* values);
    // Checks that the values' device exists; the values fail otherwise.
    void prepare(Audio* values);
    // Opens the device and starts recording into a new file; the values fail when it cannot.
    void start(Audio* values);
    // Finishes the recording and lets its resources go on a later pass of the event loop;
    // false when the chain did not end in time, with the failure text set.
    bool stop();

    // Whether the running chain reported a failure, which then becomes the failure text.
    bool takeChainFailure();
    // Whether a recording runs (a record that arrived recording has none).
    bool isRecording() const { return timing != nullptr; }
    // Milliseconds since the recording started; 0 without a recording.
    long long elapsed() const;

    void OnException(boost::exception_ptr error) override;
    void OnProgress(int percent, long long first, long long second, int third, int fourth) override;
    void OnStart() override;
    void OnPause() override;
    void OnResume() override;
    void OnStop() override;

private:
    void generateFilePath();
    void startRecording(boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> const& source);
    // Ends the reading and waits, bounded, for the chain to write the end of the file.
    bool finishChain();
    void release();
    void fail(Audio* values, QString const& text);
    void noteChainEnd(bool failed);

    boost::shared_ptr<Zanvel::AudIO::SimpleAudioTiming> timing;
    boost::shared_ptr<Zanvel::AudIO::AudioReader> reader;
    boost::intrusive_ptr<Zanvel::Proc::IStreamProcessor> processor;
    // GUI thread only: records point at both.
    Types::String filePath;
    Types::String errorString;

    // Guards the two below, set by the processor's thread when the chain ends.
    std::mutex chainMutex;
    std::condition_variable chainEnded;
    bool chainRunning = false;
    bool chainFailed = false;
};

} // namespace Capture
