/*
 * Runs parsers and decoders as tasks for three providers and routes each ended task back to the
 * provider that started it. A provider registers its executor and calls start; when the task ends,
 * isFinished lets the provider take the results, and the reaper removes the task on a later turn
 * of the event loop. The busy state is worked out afresh from the providers after these steps.
 */
#include "Media/Controller.h"

#include "Media/ControllerFileProvider.h"
#include "Media/ControllerStreamProvider.h"
#include "Media/ICreatorVideoDecoder.h"
#include "Types/String.h"

namespace Media {

namespace {

// The reaper runs on the next turn of the event loop.
constexpr int reapIntervalMs = 0;

} // namespace

Controller::Controller(ICreatorFileParser* fileParserCreator, ICreatorVideoDecoder* videoDecoderCreator,
                       ICreatorAudioDecoder* audioDecoderCreator)
    : Message::Details::Agent("Media::Controller")
    , fileParserCreator(fileParserCreator)
    , videoDecoderCreator(videoDecoderCreator)
    , audioDecoderCreator(audioDecoderCreator)
    , reaper(this, &Controller::reapFinished, reapIntervalMs)
{
    fileProvider = std::make_unique<FileProvider>(*this);
    videoProvider = std::make_unique<VideoProvider>(*this);
    audioProvider = std::make_unique<AudioProvider>(*this);
}

// Members would otherwise be destroyed in reverse order of declaration, audio first; the explicit
// resets make the file provider go before the two stream providers.
Controller::~Controller()
{
    fileProvider.reset();
    videoProvider.reset();
    audioProvider.reset();
}

void Controller::start(Task::Object::Executor* executor, Task::Object::Priority priority)
{
    auto* const task = new Task::Object;
    // The pool follows from the executor's dynamic type: a file parser goes to processing,
    // anything else to decoding.
    task->type = dynamic_cast<FileParser*>(executor) != nullptr ? Task::Object::Processing : Task::Object::Decoding;
    task->priority = priority;
    task->executor = executor;
    task->isStarted = true;
    // Recorded before the task is handed over, so that a cancel arriving in answer already finds
    // it.
    tasks.insert(executor, task);
    doAdd(task, false);
    updateBusyStatus();
}

// Taking the entry out of the map first makes a second cancel of the same executor do nothing.
void Controller::cancel(Task::Object::Executor* executor)
{
    Task::Object* const task = tasks.take(executor);
    if (task != nullptr)
        doRemove(task);
}

void Controller::reapFinished()
{
    // Walks a copy, because cancel removes entries from the map itself.
    auto const started = tasks;
    for (auto entry = started.cbegin(); entry != started.cend(); ++entry)
    {
        if (entry.value()->isFinished)
            cancel(entry.key());
    }
}

// Signals go out only when the state flips: with one file already served, adding a second emits
// nothing. The flag is set before the signal, so a nested call from a receiver does not emit it
// again.
void Controller::updateBusyStatus()
{
    bool const serving = fileProvider->isServing() || videoProvider->isServing() || audioProvider->isServing();
    if (serving && !busy)
    {
        busy = true;
        emit isBusy();
    }
    else if (!serving && busy)
    {
        busy = false;
        emit isIdle();
    }
}

// Results are taken here, before the reaper lets the task go; an executor that is no longer
// registered was cancelled and its results are dropped.
void Controller::isFinished(Task::Object const* task)
{
    Task::Object::Executor* const executor = task->executor;
    if (auto* const parser = dynamic_cast<FileParser*>(executor))
    {
        if (fileProvider->executorToEngine.contains(parser))
            fileProvider->finalize(parser);
    }
    else if (auto* const videoDecoder = dynamic_cast<VideoDecoder*>(executor))
    {
        if (videoProvider->executorToEngine.contains(videoDecoder))
            videoProvider->finalize(videoDecoder);
    }
    else if (auto* const audioDecoder = dynamic_cast<AudioDecoder*>(executor))
    {
        if (audioProvider->executorToEngine.contains(audioDecoder))
            audioProvider->finalize(audioDecoder);
    }
    reaper.schedule();
    updateBusyStatus();
}

void Controller::processParsed(Video const* format)
{
    videoProvider->processParsed(format);
}

void Controller::processParsed(Audio const* format)
{
    audioProvider->processParsed(format);
}

VideoDecoder* Controller::prepareDecoder(boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const& stream,
                                         std::set<long long> const& positions, long long length)
{
    return videoDecoderCreator->CreateVideoDecoder(Types::String(), -1, stream, positions, length);
}

} // namespace Media
