#pragma once

#include "MediaGenerator.h"
#include "SharedTestMedia.h"
#include "TestWaits.h"

#include "Composition/Controller.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Connection/Synchronizer.h"
#include "Core/ExecutorFactory.h"
#include "Media/Controller.h"
#include "Media/File.h"
#include "Media/FileParser.h"
#include "Media/ICreatorAudioDecoder.h"
#include "Media/ICreatorFileParser.h"
#include "Media/ICreatorVideoDecoder.h"
#include "Media/SourceController.h"
#include "Media/View.h"
#include "Message/Publisher.h"
#include "Message/Subscriber.h"
#include "Task/Controller.h"
#include "Timeline/Clip.h"
#include "Timeline/ClipPathChangeRequest.h"
#include "Timeline/Controller.h"
#include "Timeline/FileAddCancelRequest.h"
#include "Timeline/FileAddingNotification.h"
#include "Timeline/Object.h"
#include "Timeline/View.h"
#include "Transition/Object.h"
#include "Types/String.h"

#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace TimelineFilesTest {

int constexpr kFrameRate = 25;
int constexpr kSampleRate = 48000;
int constexpr kFrameWidth = 160;
int constexpr kFrameHeight = 120;

// The media of the tests, made once per build (tests/media): small pictures of kFrameWidth x
// kFrameHeight at kFrameRate and a few seconds of sound at kSampleRate, so that opening and
// playing them is quick.
struct GeneratedMedia
{
    static GeneratedMedia const& get()
    {
        static GeneratedMedia const media;
        return media;
    }

    static QString path(std::string const& name)
    {
        return QString::fromStdString(SharedTestMedia(name));
    }

    // 3 s of counted frames with a 440 Hz tone.
    QString holiday = path("holiday.mp4");
    // 1 s of counted frames with a 550 Hz tone.
    QString shortVideo = path("short.mp4");
    // The same picture as the holiday video, as a stabilised copy would be.
    QString stabilized = path("holiday_stabilized.mp4");
    // 4 s of a 660 Hz tone.
    QString music = path("music.wav");
    // A red photo.
    QString photo = path("beach.png");
    QString notes = path("notes.txt");
};

// A parser that waits for its gate before it reads the file.
class HeldParser : public Media::FileParser
{
public:
    HeldParser(std::unique_ptr<Media::FileParser> real, std::shared_ptr<Gate> gate)
        : m_real(std::move(real))
        , m_gate(std::move(gate))
    {
    }

    void execute() override
    {
        m_gate->wait();
        m_real->execute();
    }

    long long fileSize() const override
    {
        return m_real->fileSize();
    }

    long long fileLength() const override
    {
        return m_real->fileLength();
    }

    std::string const& fileFormat() const override
    {
        return m_real->fileFormat();
    }

    QList<Media::File::Track::Video> const& videoTracks() const override
    {
        return m_real->videoTracks();
    }

    QList<Media::File::Track::Audio> const& audioTracks() const override
    {
        return m_real->audioTracks();
    }

private:
    std::unique_ptr<Media::FileParser> m_real;
    std::shared_ptr<Gate> m_gate;
};

// The real parsers and decoders; the parse of a path can be held back until the test lets it
// go.
class Executors
    : public Media::ICreatorFileParser
    , public Media::ICreatorVideoDecoder
    , public Media::ICreatorAudioDecoder
{
public:
    ~Executors() override
    {
        releaseAll();
    }

    Media::FileParser* CreateFileParser(Types::String const& path) override
    {
        std::unique_ptr<Media::FileParser> parser(real.CreateFileParser(path));
        auto const gate = held.find(path);
        if (gate == held.end())
            return parser.release();
        return new HeldParser(std::move(parser), gate->second);
    }

    Media::VideoDecoder* CreateVideoDecoder(Types::String const& path, int index,
                                            boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const& stream,
                                            std::set<long long> const& positions, long long length) override
    {
        return real.CreateVideoDecoder(path, index, stream, positions, length);
    }

    Media::AudioDecoder* CreateAudioDecoder(Types::String const& path, int index, long long length) override
    {
        return real.CreateAudioDecoder(path, index, length);
    }

    // Parses of the path wait from now on until the gate opens.
    std::shared_ptr<Gate> hold(QString const& path)
    {
        auto gate = std::make_shared<Gate>();
        held[path] = gate;
        return gate;
    }

    void releaseAll()
    {
        for (auto const& entry : held)
            entry.second->open();
        held.clear();
    }

private:
    Core::ExecutorFactory real;
    std::map<QString, std::shared_ptr<Gate>> held;
};

// Counts the busy and idle signals of the task controller.
struct TaskActivity
{
    explicit TaskActivity(Task::Controller& tasks)
    {
        QObject::connect(&tasks, &Task::Controller::isBusy, [this] { ++busy; });
        QObject::connect(&tasks, &Task::Controller::isIdle, [this] { ++idle; });
    }

    bool isIdle() const
    {
        return busy == idle;
    }

    int busy = 0;
    int idle = 0;
};

// The controllers that turn media files into a playing timeline, in the order of the
// program's start; they are torn down in the reverse order.
struct Program
{
    Connection::Synchronizer synchronizer;
    Task::Controller tasks;
    TaskActivity taskActivity{tasks};
    Executors executors;
    Media::Controller media{&executors, &executors, &executors};
    Composition::Controller compositions;
    Media::SourceController sources;
    Timeline::Controller timelines;
};

// What the timeline scene does: it offers a timeline to the controller, follows it with its
// clips and their selection, and sends the timeline requests.
class TimelineUser
    : public Timeline::View
    , public Message::Publisher<Timeline::FileAddCancelRequest, Timeline::ClipPathChangeRequest>
{
public:
    TimelineUser()
        : Message::Details::Agent("TimelineUser")
    {
    }

    ~TimelineUser() override
    {
        removeTimeline();
    }

    // A timeline of small pictures and 48 kHz stereo sound, owned by the controller from now
    // on; a timeline that already holds clips hands them over with it.
    Timeline::Object const* addTimeline(Timeline::Object* timeline = new Timeline::Object)
    {
        Media::Video& video = *timeline;
        video.width = kFrameWidth;
        video.height = kFrameHeight;
        video.frameRateN = kFrameRate;
        video.frameRateD = 1;
        Media::Audio& audio = *timeline;
        audio.sampleRate = kSampleRate;
        ObjectViewBase::doAdd(timeline, false);
        m_timeline = timeline;
        return timeline;
    }

    void removeTimeline()
    {
        if (m_timeline != nullptr && timelineIsObserved(m_timeline))
            ObjectViewBase::doRemove(m_timeline);
        m_timeline = nullptr;
    }

    void addFile(QString const& path, long long position)
    {
        Timeline::FileAddRequest request;
        request.target = m_timeline;
        request.path = &text(path);
        request.position = position;
        publish(request);
    }

    void addClip(QString const& path, int track, int line, long long position, bool select)
    {
        Timeline::ClipAddRequest request;
        request.target = m_timeline;
        request.path = &text(path);
        request.track = track;
        request.trackLevel = line;
        request.position = position;
        request.select = select;
        publish(request);
    }

    void cancelFiles()
    {
        Timeline::FileAddCancelRequest request;
        request.target = m_timeline;
        publish(request);
    }

    void changePath(Timeline::Clip const* clip, QString const& path)
    {
        Timeline::ClipPathChangeRequest request;
        request.target = m_timeline;
        request.clip = clip;
        request.path = &text(path);
        publish(request);
    }

    void addTransition(Timeline::Clip const* clip, long long duration)
    {
        Timeline::TransitionAddRequest request;
        request.target = m_timeline;
        request.clip = clip;
        request.transition = new Transition::Object;
        request.duration = duration;
        publish(request);
    }

    // Proposes a new content of the timeline, as the timeline scene does for a drag or a
    // delete.
    template <class Edit>
    void edit(Edit change)
    {
        ObjectViewBase::SetterChain chain(*this, static_cast<Timeline::Object const*>(m_timeline));
        change(*chain);
    }

    using Timeline::View::splitClips;

    // Whether the clip record is still known here: a removed record has left the clip view.
    bool follows(Timeline::Clip const* clip) const
    {
        return ClipViewBase::records.count(clip) != 0;
    }

    std::set<Timeline::Clip const*> selected() const
    {
        return selection().selected;
    }

    // A path text that lives as long as the user.
    Types::String const& text(QString const& path)
    {
        m_texts.emplace_back(path);
        return m_texts.back();
    }

    // A video clip of a project being loaded into `timeline`: its file, of its own, not yet
    // opened, on the video track from `start` for `length` ms.
    Timeline::Clip* loadedClip(Timeline::Object* timeline, QString const& path, long long start, long long length)
    {
        auto* const file = new Media::File;
        file->path = &text(path);
        file->isOpening = true;
        auto* const clip = new Timeline::Clip;
        clip->timeline = timeline;
        clip->type = Timeline::Clip::VideoClip;
        clip->file = file;
        clip->pathOriginal = file->path;
        clip->name = &text(QFileInfo(path).fileName());
        clip->sourceDuration = length;
        Timeline::ClipTiming timing;
        timing.track = Timeline::VideoTrack;
        timing.timestamp = start;
        timing.sourceDuration = length;
        timing.duration = length;
        timeline->clips[clip] = timing;
        return clip;
    }

private:
    using Message::Publisher<Timeline::FileAddRequest, Timeline::TitleAddRequest, Timeline::SplitRequest,
                             Timeline::TransitionAddRequest, Timeline::ClipAddRequest>::publish;
    using Message::Publisher<Timeline::FileAddCancelRequest, Timeline::ClipPathChangeRequest>::publish;

    Timeline::Object* m_timeline = nullptr;
    std::deque<Types::String> m_texts;
};

// What the file-open handler hears: every media file the timeline controller starts to add.
class AddingWatcher : public Message::Subscriber<Timeline::FileAddingNotification>
{
public:
    AddingWatcher()
        : Message::Details::Agent("AddingWatcher")
    {
        subscribe(static_cast<Timeline::Object const*>(nullptr));
    }

    struct Heard
    {
        Timeline::Object const* target;
        Media::File const* file;
    };

    std::vector<Heard> heard;

protected:
    void notify(Timeline::FileAddingNotification const& notification) override
    {
        heard.push_back({notification.target, notification.file});
    }
};

// Follows every media file record from its arrival and notes the ones that went away.
class FileWitness : public Media::View<Media::File>
{
public:
    FileWitness()
        : Message::Details::Agent("FileWitness")
    {
        observer.adder.subscribe(nullptr);
    }

    bool isGone(Media::File const* file) const
    {
        return gone.count(file) != 0;
    }

    std::set<Media::File const*> gone;

protected:
    void fileRemoved(Media::File const* file) override
    {
        gone.insert(file);
    }
};

// One clip of a timeline with its timing.
struct Placed
{
    Timeline::Clip const* clip;
    Timeline::ClipTiming timing;
};

// The clips of a track by start time.
inline std::vector<Placed> clipsOn(Timeline::Object const& timeline, int track)
{
    std::vector<Placed> placed;
    for (auto const& [start, clip] : timeline.trackTiming(track))
        placed.push_back({clip, timeline.clips.at(clip)});
    return placed;
}

inline QString nameOf(Timeline::Clip const* clip)
{
    return clip->name != nullptr ? QString(*clip->name) : QString("<none>");
}

inline QString text(Types::String const* value)
{
    return value != nullptr ? QString(*value) : QString("<none>");
}

// The controllers with a timeline the user offered them. Parses held back are let go before
// anything is torn down, and the timeline is removed while the controllers still run.
class TimelineFilesFixture : public ::testing::Test
{
protected:
    ~TimelineFilesFixture() override
    {
        program.executors.releaseAll();
        user.removeTimeline();
        waitUntil([this] { return program.taskActivity.isIdle(); });
    }

    // Waits until the timeline holds `count` clips.
    bool waitForClips(std::size_t count) const
    {
        return waitUntil([this, count] { return timeline->clips.size() == count; });
    }

    // Every media file the controller started to add has opened or failed, and whatever the
    // controller does after that has happened.
    bool filesSettled()
    {
        bool const settled = waitUntil([this] {
            for (AddingWatcher::Heard const& heard : adding.heard)
            {
                if (!files.isGone(heard.file) && heard.file->isOpening)
                    return false;
            }
            return true;
        });
        pumpAWhile();
        return settled;
    }

    // Adds one file at the position and waits for its clips.
    void addAndWait(QString const& path, long long position, std::size_t clipsAfter)
    {
        user.addFile(path, position);
        ASSERT_TRUE(waitForClips(clipsAfter)) << path.toStdString();
    }

    GeneratedMedia const& media = GeneratedMedia::get();
    Program program;
    FileWitness files;
    AddingWatcher adding;
    TimelineUser user;
    Timeline::Object const* timeline = user.addTimeline();
};

} // namespace TimelineFilesTest
