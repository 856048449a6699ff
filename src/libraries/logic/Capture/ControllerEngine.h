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
#include <string>

namespace Zanvel {
namespace AudIO {
class AudioReader;
class SimpleAudioTiming;
} // namespace AudIO
} // namespace Zanvel

namespace Capture {

// The recording of one voice-over record: the device's reader, the clock and the chain that
// encodes the sound into the file. The file is written in place, under its own name, so that a
// recording cut short by a failure keeps what was recorded. GUI thread, except the processing
// events.
class Controller::Engine : public Zanvel::Proc::IProcessingEvents
{
public:
    // How a recording came to its end.
    enum class Ending
    {
        // As asked: the file holds all of it.
        Whole,
        // Before its stop, or its end took too long: the file holds what was recorded, and
        // the failure text says why it is short.
        Early,
        // Early, with nothing recorded: no file stays, and the record fails.
        Lost,
    };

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
    // Finishes the recording, makes its file whole and lets its resources go on a later pass
    // of the event loop.
    Ending stop();

    // Whether the running chain ended by itself, which a failure does.
    bool chainHasEnded();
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
    Ending finishRecording();
    // Why the recording just finished fell short; empty when it ended as asked.
    std::string shortfallCause(bool chainEndedInTime);
    // Brings the sizes of a file cut short up to date, or removes it when it holds nothing.
    Ending finishFile(std::string const& cause);
    void release();
    void fail(Audio* values, QString const& text);
    void noteChainEnd(std::string const& failure);

    boost::shared_ptr<Zanvel::AudIO::SimpleAudioTiming> timing;
    boost::shared_ptr<Zanvel::AudIO::AudioReader> reader;
    boost::intrusive_ptr<Zanvel::Proc::IStreamProcessor> processor;
    // GUI thread only: records point at both.
    Types::String filePath;
    Types::String errorString;
    // GUI thread only: whether the file of filePath was made by this recording.
    bool fileCreated = false;

    // Guards the two below, set by the processor's thread when the chain ends.
    std::mutex chainMutex;
    std::condition_variable chainEnded;
    bool chainRunning = false;
    // What made the chain fail; empty while it runs or when it ended without a failure.
    std::string chainFailure;
};

} // namespace Capture
