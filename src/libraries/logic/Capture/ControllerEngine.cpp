/*
 * Records one device into one file. start() opens a reader, wraps it in a stream and builds the
 * encoder and muxer that a stream processor drives; the engine listens to that processor as its
 * events handler. The callbacks only note the chain's end and its failure under chainMutex and
 * wake whoever waits in finishChain(). stop() ends the source, waits for the chain, judges the
 * file as Whole, Early or Lost, and leaves the release of the parts to the event loop.
 */
#include "Capture/ControllerEngine.h"

#include "Settings/Settings.h"

#include "Zanvel/AudIO/AudioDeviceManager.h"
#include "Zanvel/AudIO/AudioReader.h"
#include "Zanvel/AudIO/RecordingStream.h"
#include "Zanvel/AudIO/SimpleAudioTiming.h"
#include "Zanvel/Conf/IFormatCodec.h"
#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Core/DataOutputFF.h"
#include "Zanvel/Core/WavSizes.h"
#include "Zanvel/Exception.h"
#include "Zanvel/Proc/CreateStreamProcessor.h"
#include "Zanvel/Util/StringConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <chrono>
#include <stdexcept>

namespace Capture {

namespace {

using Zanvel::AudIO::AudioDeviceInfo;
using Zanvel::AudIO::AudioDeviceManager;

// How long a stop waits for the chain to write the end of the file.
auto constexpr kChainEndWait = std::chrono::seconds(5);

// The first two texts are only marked for translation here and go through QObject::tr() where they
// are used. The cause replaces %1, as in "The recording ended early: it did not end in time".
char const* const kSavingFailed = QT_TRANSLATE_NOOP("QObject", "Error was encountered while saving captured audio");
char const* const kEndedEarly = QT_TRANSLATE_NOOP("QObject", "The recording ended early: %1");
char const* const kEndTookTooLong = "it did not end in time";

// Keeps the cast to AudioQuality in start() within 0 to 7: 7 stays 7, while 8 and -1 become 5.
int recordedQuality(int quality)
{
    return quality >= 0 && quality < 8 ? quality : 5;
}

// Callers take an empty uid in the result to mean that the device was not found.
AudioDeviceInfo deviceOf(Audio const* values)
{
    return AudioDeviceManager::Instance()->FindDeviceByUid(values->deviceId);
}

// The user's side of a failure of the chain: its description, without the call stack.
std::string failureText(boost::exception_ptr const& error)
{
    std::string text;
    // Rethrowing is how the pointer gives back the exception's type, which decides between
    // description() and what().
    try
    {
        boost::rethrow_exception(error);
    }
    catch (Zanvel::Exception const& failure)
    {
        text = failure.description();
    }
    catch (std::exception const& failure)
    {
        text = failure.what();
    }
    catch (...)
    {
    }
    // Must not be empty, because finishFile() reads an empty cause as a recording without failure.
    return text.empty() ? std::string("an unknown failure") : text;
}

} // namespace

Controller::Engine::Engine() = default;

// A running recording is brought to its end first, which can block for up to kChainEndWait;
// finishRecording() keeps the parts, so release() has to follow.
Controller::Engine::~Engine()
{
    if (processor)
        finishRecording();
    release();
}

// Forgets the last error and applies the level to the device, as a fraction: a volume of 50
// becomes 0.5.
void Controller::Engine::configure(Audio* values)
{
    if (!errorString.isEmpty())
        errorString.clear();
    AudioDeviceInfo const device = deviceOf(values);
    if (!device.uid.empty())
        AudioDeviceManager::Instance()->SetInputMasterVolume(device.id, static_cast<float>(values->volume / 100.0));
}

// Changes the values it is given, not the stored record; the controller then passes them on to its
// observers.
void Controller::Engine::fail(Audio* values, QString const& text)
{
    errorString = Types::String(text);
    values->state = Audio::Failed;
}

// Opens nothing: it only checks that the device exists and otherwise fails the record. start()
// uses it to report a missing device.
void Controller::Engine::prepare(Audio* values)
{
    if (!deviceOf(values).uid.empty())
        return;
    fail(values, QObject::tr("Can't find a device"));
    LOG(ERROR) << "Can't find a device" << " UID: " << values->deviceId;
}

void Controller::Engine::start(Audio* values)
{
    AudioDeviceInfo const device = deviceOf(values);
    if (device.uid.empty())
    {
        prepare(values);
        return;
    }
    generateFilePath();
    try
    {
        auto const quality = static_cast<Zanvel::AudIO::AudioQuality>(recordedQuality(values->quality));
        reader = AudioDeviceManager::Instance()->CreateReader(device, quality, false);
        if (!reader)
            throw std::runtime_error("Can not create audio reader");
        // The reader and the engine share this clock; elapsed() counts from its start time.
        timing = boost::shared_ptr<Zanvel::AudIO::SimpleAudioTiming>(new Zanvel::AudIO::SimpleAudioTiming);
        reader->SetTiming(timing);
        boost::intrusive_ptr<Zanvel::AudIO::RecordingStream> const stream(new Zanvel::AudIO::RecordingStream(reader));
        stream->Start();
        timing->Start();
        startRecording(stream);
    }
    catch (...)
    {
        LOG(ERROR) << boost::current_exception_diagnostic_information();
        // Nothing of a failed start stays: the device is free again at once, the file gone.
        release();
        if (fileCreated)
            QFile::remove(filePath);
        fileCreated = false;
        fail(values, QObject::tr(kSavingFailed));
    }
}

void Controller::Engine::generateFilePath()
{
    // Each start gets a path of its own, whose folder may not exist yet.
    filePath = Types::String(Settings::generateAudioRecordFilePath());
    QDir().mkpath(QFileInfo(filePath).absolutePath());
}

void Controller::Engine::startRecording(boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> const& source)
{
    using Zanvel::Conf::SetChild;
    // Stays false if Create() throws, so the cleanup in start() removes only a file that this
    // recording made.
    fileCreated = false;
    boost::intrusive_ptr<Zanvel::Core::DataOutputFF> const output = Zanvel::Core::DataOutputFF::Create(
        Zanvel::ioPath(Zanvel::Util::toUtf8(filePath)), Zanvel::Core::DataOutputFF::Placement::NewFile);
    fileCreated = true;
    boost::intrusive_ptr<Zanvel::Conf::IFormatFile> const format = Zanvel::Conf::IFormatFile::Create();
    SetChild(format->GetProperties(), Zanvel::Conf::IFormatFile::TAG_CONTAINER).SetString(Settings::audioRecordFormat());
    Zanvel::Core::CoreManager* const core = Zanvel::Core::CoreManager::Instance();
    boost::intrusive_ptr<Zanvel::Proc::IMuxer> const muxer = core->GetMuxerFactory()->CreateMuxer(format, output);
    // A copy of the source's format, so that setting the codec and header flag for the encoder
    // leaves the source's own format alone.
    boost::intrusive_ptr<Zanvel::Conf::IFormatCodecAudio> const codec = source->GetFormatCodec()->Clone();
    SetChild(codec->GetProperties(), Zanvel::Conf::IFormatCodec::TAG_CODEC_ID).SetString(Settings::audioRecordCodec());
    // The reason the muxer is created before the encoder: the container decides whether the
    // encoder must produce a global header.
    SetChild(codec->GetProperties(), Zanvel::Conf::IFormatCodec::TAG_GLOBAL_HEADER).SetBool(muxer->IsGlobalHeaderRequired());
    boost::intrusive_ptr<Zanvel::Proc::IStream> const encoder
        = core->GetCodecFactory()->CreateAudioEncoder(source, codec->GetProperties());
    processor = Zanvel::Proc::CreateStreamProcessor({encoder}, muxer);
    {
        std::lock_guard<std::mutex> lock(chainMutex);
        // Set before Start(), since the chain could report its end at once and a later assignment
        // would overwrite that. The failure of an earlier recording is cleared with it.
        chainRunning = true;
        chainFailure.clear();
    }
    processor->SetEventsHandler(this);
    processor->Start();
}

// Ends the recording from its source onwards: clock, reader, then the wait for OnStop or
// OnException to clear chainRunning. Returns false only when that did not happen within
// kChainEndWait; without a processor there is nothing to wait for. The parts stay in place so that
// the reader can still be asked for its failure.
bool Controller::Engine::finishChain()
{
    if (timing)
        timing->Stop();
    // The stream ends with what the reader still holds; the chain then writes the file's end.
    if (reader)
        reader->Stop();
    if (!processor)
        return true;
    bool ended = false;
    {
        std::unique_lock<std::mutex> lock(chainMutex);
        // The condition is checked before waiting, so a chain that has already ended causes no
        // delay. The lock ends with this block, leaving the mutex free for callbacks while the
        // processor is stopped.
        ended = chainEnded.wait_for(lock, kChainEndWait, [this] { return !chainRunning; });
    }
    processor->SetEventsHandler(nullptr);
    processor->Stop();
    // WaitUntilStopped() takes no time limit, so it is called only for a chain known to have
    // ended; otherwise the caller could hang here after the limited wait.
    if (ended)
        processor->WaitUntilStopped();
    else
        LOG(ERROR) << "The recording of \"" << Zanvel::Util::toUtf8(filePath) << "\" did not end in time";
    return ended;
}

Controller::Engine::Ending Controller::Engine::finishRecording()
{
    // Has to run first: only afterwards are the chain's and the reader's failures final enough to
    // judge the file by.
    bool const ended = finishChain();
    return finishFile(shortfallCause(ended));
}

// Gives the first cause that applies: the missed time limit, then the chain's failure, then the
// reader's. An empty text means that the recording is whole.
std::string Controller::Engine::shortfallCause(bool chainEndedInTime)
{
    if (!chainEndedInTime)
        return kEndTookTooLong;
    {
        std::lock_guard<std::mutex> lock(chainMutex);
        if (!chainFailure.empty())
            return chainFailure;
    }
    return reader ? reader->GetFailure() : std::string();
}

// Without a cause the file is left untouched. Otherwise its WAV sizes are repaired and it is kept
// if it holds sound: a WAV with 0 data bytes is Lost although its header takes up space, while a
// file of another format counts as Early from its first byte.
Controller::Engine::Ending Controller::Engine::finishFile(std::string const& cause)
{
    if (cause.empty())
        return Ending::Whole;
    std::string const path = Zanvel::Util::toUtf8(filePath);
    Zanvel::Core::WavSizes::Outcome const file = Zanvel::Core::WavSizes::Repair(path);
    bool const holdsSound = file.isWav ? file.dataBytes > 0 : QFileInfo(filePath).size() > 0;
    if (!holdsSound)
    {
        LOG(ERROR) << "Nothing was recorded into \"" << path << "\": " << cause;
        if (fileCreated)
            QFile::remove(filePath);
        errorString = Types::String(QObject::tr(kSavingFailed));
        return Ending::Lost;
    }
    LOG(ERROR) << "The recording \"" << path << "\" ended early: " << cause;
    errorString = Types::String(QObject::tr(kEndedEarly).arg(Zanvel::Util::fromUtf8(cause)));
    return Ending::Early;
}

// The outcome is known on return, but the parts are destroyed later. From here on the engine has
// no processor, reader or timing, so elapsed() gives 0 and chainHasEnded() gives false.
Controller::Engine::Ending Controller::Engine::stop()
{
    // Releases what a recording held, in this order, once the event loop comes back.
    class Destructor : public QObject
    {
    public:
        Destructor(boost::shared_ptr<Zanvel::AudIO::SimpleAudioTiming> timing,
                   boost::shared_ptr<Zanvel::AudIO::AudioReader> reader,
                   boost::intrusive_ptr<Zanvel::Proc::IStreamProcessor> processor)
            : timing(std::move(timing))
            , reader(std::move(reader))
            , processor(std::move(processor))
        {
        }

        ~Destructor() override
        {
            // Users go before what they use: the processor draws on the reader, and the reader
            // holds the timing.
            processor.reset();
            reader.reset();
            timing.reset();
        }

    private:
        boost::shared_ptr<Zanvel::AudIO::SimpleAudioTiming> timing;
        boost::shared_ptr<Zanvel::AudIO::AudioReader> reader;
        boost::intrusive_ptr<Zanvel::Proc::IStreamProcessor> processor;
    };

    Ending const ending = finishRecording();
    // The members are left empty by the moves.
    (new Destructor(std::move(timing), std::move(reader), std::move(processor)))->deleteLater();
    return ending;
}

// Lets go of everything without waiting for the file's end, unlike finishChain(). It serves a
// failed start and the destructor, and does nothing for parts that stop() has already moved away.
void Controller::Engine::release()
{
    if (processor)
    {
        // Detached first, so that stopping the chain does not call back into an engine that may be
        // going away.
        processor->SetEventsHandler(nullptr);
        processor->Stop();
    }
    if (reader)
        reader->Stop();
    processor.reset();
    reader.reset();
    timing.reset();
}

// False also when there is no processor, so an engine that never started does not look like one
// whose chain broke off.
bool Controller::Engine::chainHasEnded()
{
    if (!processor)
        return false;
    std::lock_guard<std::mutex> lock(chainMutex);
    return !chainRunning;
}

// Milliseconds on the steady clock, so a change of the system time does not alter the duration; 0
// before a start and after a stop.
long long Controller::Engine::elapsed() const
{
    if (!timing)
        return 0;
    return (Zanvel::Util::SteadyTime::Now() - timing->GetStartTime()).Milliseconds();
}

void Controller::Engine::noteChainEnd(std::string const& failure)
{
    {
        std::lock_guard<std::mutex> lock(chainMutex);
        chainRunning = false;
        // The first failure is kept: if OnException notes "disk full" and OnStop follows with an
        // empty text, "disk full" remains as the cause.
        if (chainFailure.empty())
            chainFailure = failure;
    }
    // Notified after the lock is released, so the woken thread can take the mutex at once.
    chainEnded.notify_all();
}

// The log gets the full diagnostics, while the engine keeps only the short text that may reach the
// user.
void Controller::Engine::OnException(boost::exception_ptr error)
{
    LOG(ERROR) << "Erorr in conversion while saving captured audio " << boost::diagnostic_information(error);
    noteChainEnd(failureText(error));
}

// Not needed for the duration shown, which the controller's timer takes from elapsed().
void Controller::Engine::OnProgress(int, long long, long long, int, int)
{
}

void Controller::Engine::OnStart()
{
}

void Controller::Engine::OnPause()
{
}

void Controller::Engine::OnResume()
{
}

// An end without a failure of its own; a failure noted earlier still counts.
void Controller::Engine::OnStop()
{
    noteChainEnd(std::string());
}

} // namespace Capture
