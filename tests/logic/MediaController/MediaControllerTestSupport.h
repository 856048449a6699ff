#pragma once

#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Media/AudioDecoder.h"
#include "Media/AudioTrack.h"
#include "Media/Controller.h"
#include "Media/FileParser.h"
#include "Media/ICreatorAudioDecoder.h"
#include "Media/ICreatorFileParser.h"
#include "Media/ICreatorVideoDecoder.h"
#include "Media/VideoDecoder.h"
#include "Media/VideoTrack.h"
#include "Media/View.h"
#include "Stream/View.h"
#include "Task/Controller.h"
#include "Types/String.h"

#include "Zanvel/Proc/StreamBase.h"

#include "TestWaits.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace MediaControllerTest {

// A stream that yields nothing; tests only compare streams by identity.
template <class Interface>
class FakeStream : public Zanvel::Proc::StreamBase<Interface>
{
public:
    long long GetDuration() const override
    {
        return 0;
    }

    long long GetPosition() override
    {
        return 0;
    }

    auto Read() -> decltype(std::declval<Interface&>().Read()) override
    {
        return {};
    }

    void RequestSeek(long long, boost::intrusive_ptr<Zanvel::Proc::IStream>) override
    {
    }

    void DoSeek() override
    {
    }

    auto GetFormatCodec() const -> decltype(std::declval<Interface const&>().GetFormatCodec()) override
    {
        return {};
    }

    Zanvel::Core::Property GetStatistic() const override
    {
        return {};
    }

    void ReleaseInternalData() override
    {
    }
};

using VideoStreamPtr = boost::intrusive_ptr<Zanvel::Proc::IStreamVideo>;
using AudioStreamPtr = boost::intrusive_ptr<Zanvel::Proc::IStreamAudio>;

Media::File::Track::Video videoTrack(int index, std::string codecId = "h264", int bitrate = 800000);
Media::File::Track::Audio audioTrack(int index, std::string codecId = "aac", int bitrate = 128000);

// What a fake parser reports for one path; a path without a result parses to nothing.
struct ParseResult
{
    long long size = 0;
    long long length = 0;
    std::string format;
    QList<Media::File::Track::Video> videoTracks;
    QList<Media::File::Track::Audio> audioTracks;
};

class FakeParser : public Media::FileParser
{
public:
    FakeParser(ParseResult result, std::shared_ptr<Gate> gate)
        : m_result(std::move(result))
        , m_gate(std::move(gate))
    {
    }

    void execute() override
    {
        if (m_gate)
            m_gate->wait();
    }

    long long fileSize() const override
    {
        return m_result.size;
    }

    long long fileLength() const override
    {
        return m_result.length;
    }

    std::string const& fileFormat() const override
    {
        return m_result.format;
    }

    QList<Media::File::Track::Video> const& videoTracks() const override
    {
        return m_result.videoTracks;
    }

    QList<Media::File::Track::Audio> const& audioTracks() const override
    {
        return m_result.audioTracks;
    }

private:
    ParseResult m_result;
    std::shared_ptr<Gate> m_gate;
};

// A decoder whose results the creator fixed when it made it.
template <class Base, class StreamPtr>
class FakeDecoder : public Base
{
public:
    FakeDecoder(StreamPtr decoded, std::map<long long, StreamPtr> previews, std::shared_ptr<Gate> gate)
        : m_decoded(std::move(decoded))
        , m_previews(std::move(previews))
        , m_gate(std::move(gate))
    {
        for (auto const& entry : m_previews)
            m_positions.insert(entry.first);
    }

    void execute() override
    {
        if (m_gate)
            m_gate->wait();
    }

    StreamPtr const& streamDecoded() const override
    {
        return m_decoded;
    }

    StreamPtr const& streamPreview(long long position) const override
    {
        return m_previews.at(position);
    }

    std::set<long long> const& previewPositions() const override
    {
        return m_positions;
    }

private:
    StreamPtr m_decoded;
    std::map<long long, StreamPtr> m_previews;
    std::set<long long> m_positions;
    std::shared_ptr<Gate> m_gate;
};

using FakeVideoDecoder = FakeDecoder<Media::VideoDecoder, VideoStreamPtr>;
using FakeAudioDecoder = FakeDecoder<Media::AudioDecoder, AudioStreamPtr>;

struct VideoDecoderCall
{
    QString path;
    int index;
    VideoStreamPtr stream;
    std::set<long long> positions;
    long long length;
};

struct AudioDecoderCall
{
    QString path;
    int index;
    long long length;
};

// The three creators of the media controller, made of fakes whose results the test sets:
// parses by path, tracks that cannot be decoded, preview times whose frame cannot be read.
// Executors end at once unless the test holds them back.
class FakeCreators
    : public Media::ICreatorFileParser
    , public Media::ICreatorVideoDecoder
    , public Media::ICreatorAudioDecoder
{
public:
    ~FakeCreators() override;

    Media::FileParser* CreateFileParser(Types::String const& path) override;
    Media::VideoDecoder* CreateVideoDecoder(Types::String const& path, int index, VideoStreamPtr const& stream,
                                            std::set<long long> const& positions, long long length) override;
    Media::AudioDecoder* CreateAudioDecoder(Types::String const& path, int index, long long length) override;

    // Parsers (or decoders) made from now on wait until the returned gate opens.
    std::shared_ptr<Gate> holdParsers();
    std::shared_ptr<Gate> holdDecoders();
    void releaseAll();

    std::map<QString, ParseResult> parses;
    // Stream indices whose decoders open no stream.
    std::set<int> undecodable;
    std::set<long long> unreadablePreviews;

    std::vector<QString> parsedPaths;
    std::vector<VideoDecoderCall> videoCalls;
    std::vector<AudioDecoderCall> audioCalls;

private:
    std::shared_ptr<Gate> parserGate;
    std::shared_ptr<Gate> decoderGate;
    std::vector<std::shared_ptr<Gate>> gates;
};

// A requester of media files, as the timeline controller is: it adds records without keeping
// them, changes and removes them through requests, and notes what its file view reports.
class FileClient : public Media::View<Media::File>
{
public:
    FileClient();
    // Whatever is left is removed, so the controller deletes it.
    ~FileClient() override;

    Media::File* add(QString const& path, bool opening = true, long long length = 0);

    // Hands a record made elsewhere (read from a project, say) to the controller.
    Media::File* add(Media::File* file)
    {
        doAdd(file, false);
        return file;
    }

    template <class Edit>
    void change(Media::File const* file, Edit edit)
    {
        SetterChain chain(*this, file);
        edit(*chain);
    }

    void remove(Media::File const* file)
    {
        doRemove(file);
    }

    bool holds(Media::File const* file) const
    {
        return records.count(file) != 0;
    }

    // A path text that lives as long as the client.
    Types::String const& text(QString const& path)
    {
        texts.emplace_back(path);
        return texts.back();
    }

    int opened = 0;
    int closed = 0;
    int failed = 0;
    // The path texts of each change, read while it is announced: old, then new.
    std::vector<std::pair<QString, QString>> pathChanges;

protected:
    void fileOpened(Media::File const*) override
    {
        ++opened;
    }

    void fileClosed(Media::File const*) override
    {
        ++closed;
    }

    void fileFailed(Media::File const*) override
    {
        ++failed;
    }

    void fileChanged(Media::File const* file, Media::File const* old) override;

private:
    std::deque<Types::String> texts;
};

// A consumer of decoded streams: it owns its records, requests them through the framework and
// counts the changes it hears of each.
template <class T, class IStreamT>
class StreamClient : public Stream::View<T, IStreamT>
{
public:
    using Record = Stream::Object<T, IStreamT>;

    StreamClient()
        : Message::Details::Agent("StreamClient")
    {
    }

    ~StreamClient() override
    {
        for (auto const& record : owned)
            this->doRemove(record.get());
    }

    Record* request(T const* source, bool using_ = false, long long previewTime = 0)
    {
        Record values;
        values.source = source;
        values.isUsing = using_;
        values.previewTime = previewTime;
        return request(values);
    }

    // A reader that needs only a picture covering width x height.
    Record* requestCovering(T const* source, unsigned width, unsigned height)
    {
        Record values;
        values.source = source;
        values.isUsing = true;
        values.coverWidth = width;
        values.coverHeight = height;
        return request(values);
    }

    // A reader that shows no preview, as an export is.
    Record* requestWithoutPreview(T const* source, long long previewTime)
    {
        Record values;
        values.source = source;
        values.isUsing = true;
        values.previewTime = previewTime;
        values.wantsPreview = false;
        return request(values);
    }

    void setUsing(Record const* record, bool using_)
    {
        typename Message::View<Record>::SetterChain chain(*this, record);
        chain->isUsing = using_;
    }

    void remove(Record const* record)
    {
        this->doRemove(record);
        changes.erase(record);
    }

    bool isAnswered(Record const* record) const
    {
        return this->records.count(record) != 0;
    }

    std::map<Record const*, int> changes;

protected:
    void streamChanged(Record const* record, Record const*) override
    {
        ++changes[record];
    }

private:
    Record* request(Record const& values)
    {
        owned.push_back(std::make_unique<Record>(values));
        Record* const record = owned.back().get();
        this->doAdd(record, false);
        return record;
    }

    std::vector<std::unique_ptr<Record>> owned;
};

using VideoClient = StreamClient<Media::Video, Zanvel::Proc::IStreamVideo>;
using AudioClient = StreamClient<Media::Audio, Zanvel::Proc::IStreamAudio>;

// Writes the arrival and the leaving of every record of T, and its changes, into a log shared
// with other witnesses, so that tests can check the order of announcements across types.
template <class T>
class Witness : public Message::View<T>
{
public:
    Witness(std::string recordName, std::vector<std::string>& sharedLog)
        : Message::Details::Agent("Witness")
        , name(std::move(recordName))
        , log(sharedLog)
    {
        this->observer.adder.subscribe(nullptr);
    }

protected:
    void added(T const*) override
    {
        log.push_back(name + " added");
    }

    void removed(T const*) override
    {
        log.push_back(name + " removed");
    }

    void changed(T const*, T const*) override
    {
        log.push_back(name + " changed");
    }

private:
    std::string name;
    std::vector<std::string>& log;
};

// Counts the busy and idle signals of a controller.
struct BusySpy
{
    template <class Sender>
    explicit BusySpy(Sender& sender)
    {
        QObject::connect(&sender, &Sender::isBusy, [this] { ++busy; });
        QObject::connect(&sender, &Sender::isIdle, [this] { ++idle; });
    }

    int busy = 0;
    int idle = 0;
};

// A task controller and a media controller over the given creators, with a file requester,
// video and audio consumers and a spy on the media controller's busy state. The clients go
// first, so everything they hold is removed while the controllers still run.
template <class Creators>
class ControllerRig
{
public:
    explicit ControllerRig(Creators& creators)
        : media(&creators, &creators, &creators)
        , busy(media)
        , taskActivity(tasks)
    {
    }

    bool tasksIdle() const
    {
        return taskActivity.busy == taskActivity.idle;
    }

    Task::Controller tasks;
    Media::Controller media;
    BusySpy busy;
    BusySpy taskActivity;
    FileClient files;
    VideoClient videos;
    AudioClient audios;
};

// The media controller over fakes. Held executors are let go before anything is torn down.
class FakeControllerTest : public ::testing::Test
{
protected:
    ~FakeControllerTest() override
    {
        creators.releaseAll();
    }

    // A file of the given tracks, parsed and opened.
    Media::File* openedFile(QString const& path, ParseResult result)
    {
        creators.parses[path] = std::move(result);
        Media::File* const file = rig.files.add(path);
        EXPECT_TRUE(waitUntil([file] { return !file->isOpening; }));
        return file;
    }

    // Waits until no task runs: every end has been taken in, and nothing it started runs.
    bool settle()
    {
        return waitUntil([this] { return rig.tasksIdle(); });
    }

    FakeCreators creators;
    ControllerRig<FakeCreators> rig{creators};
};

ParseResult videoAndAudio(long long length = 3000);

} // namespace MediaControllerTest
