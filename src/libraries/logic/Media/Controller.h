#pragma once

#include "Task/View.h"
#include "Util/Scheduler.h"

#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <QMap>
#include <QObject>

#include <memory>
#include <set>

namespace Media {

class Audio;
class AudioDecoder;
class ICreatorAudioDecoder;
class ICreatorFileParser;
class ICreatorVideoDecoder;
class Video;
class VideoDecoder;

template <class Engine, class T, class Executor>
class BaseProvider;

// The owner of every media file record and of what is derived from a parsed file: the
// published track formats, the file's own composition and the decoded streams of its tracks.
// Requesters reach it only through the messages of files and stream records; it runs the
// parsers and decoders as tasks and reads their results on the GUI thread once they ended.
//
// It is busy while a file record or track format is served or one of its tasks runs, and
// announces idle when the last file record is gone and no task runs.
class Controller
    : public QObject
    , private Task::View
{
    Q_OBJECT

public:
    class FileEngine;
    class FileProvider;
    template <class T, class IStreamT>
    class StreamEngine;
    template <class T, class IStreamT, class Decoder, bool withPreviews>
    class StreamProvider;

    using VideoProvider = StreamProvider<Video, Zanvel::Proc::IStreamVideo, VideoDecoder, true>;
    using AudioProvider = StreamProvider<Audio, Zanvel::Proc::IStreamAudio, AudioDecoder, false>;

    // The creators are not owned and must outlive the controller.
    Controller(ICreatorFileParser* fileParserCreator, ICreatorVideoDecoder* videoDecoderCreator,
               ICreatorAudioDecoder* audioDecoderCreator);
    ~Controller() override;

signals:
    void isBusy();
    void isIdle();

private:
    template <class Engine, class T, class Executor>
    friend class BaseProvider;

    // Runs the executor as a task of the priority: parsers on the processing pool, decoders on
    // the decoding one.
    void start(Task::Object::Executor* executor, Task::Object::Priority priority);
    // Lets the executor's task go; the task controller deletes the executor when it is done.
    void cancel(Task::Object::Executor* executor);
    // Lets go of every task that has ended; its results were taken when it ended.
    void reapFinished();
    void updateBusyStatus();

    void isFinished(Task::Object const* task) override;

    // The file of these tracks has just opened: their waiting stream requests are served.
    void processParsed(Video const* format);
    void processParsed(Audio const* format);

    // A decoder that only cuts previews at `positions` (ms) out of a stream already decoded.
    VideoDecoder* prepareDecoder(boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const& stream,
                                 std::set<long long> const& positions, long long length);

    ICreatorFileParser* fileParserCreator;
    ICreatorVideoDecoder* videoDecoderCreator;
    ICreatorAudioDecoder* audioDecoderCreator;
    std::unique_ptr<FileProvider> fileProvider;
    std::unique_ptr<VideoProvider> videoProvider;
    std::unique_ptr<AudioProvider> audioProvider;
    QMap<Task::Object::Executor*, Task::Object*> tasks;
    Zanvel::Util::Scheduler<Controller> reaper;
    bool busy = false;
};

} // namespace Media
