/*
 * Supplies the fakes behind the media controller tests: ready-made tracks and parse results,
 * creators that log each call and return executors with fixed results, and a client that adds and
 * removes file records. Tests fill the creators' maps and sets before the controller asks for an
 * executor, because results and gates are handed over at creation. A gate holds such an executor
 * until it is opened, by the test or by `releaseAll`.
 */
#include "MediaControllerTestSupport.h"

namespace MediaControllerTest {

Media::File::Track::Video videoTrack(int index, std::string codecId, int bitrate)
{
    Media::File::Track::Video track;
    track.index = index;
    track.codecId = std::move(codecId);
    track.bitrate = bitrate;
    track.width = 320;
    track.height = 240;
    return track;
}

Media::File::Track::Audio audioTrack(int index, std::string codecId, int bitrate)
{
    Media::File::Track::Audio track;
    track.index = index;
    track.codecId = std::move(codecId);
    track.bitrate = bitrate;
    return track;
}

ParseResult videoAndAudio(long long length)
{
    ParseResult result;
    result.size = 123456;
    result.length = length;
    result.format = "mp4";
    result.videoTracks = {videoTrack(0)};
    result.audioTracks = {audioTrack(1)};
    return result;
}

// An executor still waiting at a gate would never end, so the gates are opened before the creators
// go.
FakeCreators::~FakeCreators()
{
    releaseAll();
}

Media::FileParser* FakeCreators::CreateFileParser(Types::String const& path)
{
    parsedPaths.push_back(path);
    auto const result = parses.find(path);
    // Without a gate the pointer is null and the parser ends at once.
    return new FakeParser(result != parses.end() ? result->second : ParseResult(), parserGate);
}

Media::VideoDecoder* FakeCreators::CreateVideoDecoder(Types::String const& path, int index, VideoStreamPtr const& stream,
                                                      std::set<long long> const& positions, long long length)
{
    videoCalls.push_back({path, index, stream, positions, length});
    // A stream passed in is used as it is, even for an index in `undecodable`; that set only
    // prevents making a new one.
    VideoStreamPtr decoded = stream;
    if (!decoded && undecodable.count(index) == 0)
        decoded = new FakeStream<Zanvel::Proc::IStreamVideo>;
    std::map<long long, VideoStreamPtr> previews;
    for (long long const position : positions)
    {
        bool const readable = decoded && unreadablePreviews.count(position) == 0;
        // Each position gets an entry, if only a null one, because `streamPreview` looks it up
        // with `at()`. With positions 0 and 1000 and 1000 unreadable, 0 gets a stream and 1000
        // gets null.
        previews[position] = readable ? new FakeStream<Zanvel::Proc::IStreamVideo> : nullptr;
    }
    return new FakeVideoDecoder(decoded, previews, decoderGate);
}

Media::AudioDecoder* FakeCreators::CreateAudioDecoder(Types::String const& path, int index, long long length)
{
    audioCalls.push_back({path, index, length});
    AudioStreamPtr decoded;
    if (undecodable.count(index) == 0)
        decoded = new FakeStream<Zanvel::Proc::IStreamAudio>;
    return new FakeAudioDecoder(decoded, {}, decoderGate);
}

std::shared_ptr<Gate> FakeCreators::holdParsers()
{
    parserGate = std::make_shared<Gate>();
    // A second hold replaces `parserGate`, so the list keeps the earlier gate within reach of
    // `releaseAll`.
    gates.push_back(parserGate);
    return parserGate;
}

std::shared_ptr<Gate> FakeCreators::holdDecoders()
{
    decoderGate = std::make_shared<Gate>();
    gates.push_back(decoderGate);
    return decoderGate;
}

void FakeCreators::releaseAll()
{
    for (auto const& gate : gates)
        gate->open();
    // Executors made after this get no gate and do not wait.
    parserGate.reset();
    decoderGate.reset();
}

FileClient::FileClient()
    : Message::Details::Agent("FileClient")
{
}

FileClient::~FileClient()
{
    // The keys are copied first so that the loop does not walk `records` while `doRemove` is at
    // work.
    std::vector<Media::File const*> left;
    for (auto const& entry : records)
        left.push_back(entry.first);
    for (Media::File const* file : left)
        doRemove(file);
}

Media::File* FileClient::add(QString const& path, bool opening, long long length)
{
    auto* file = new Media::File;
    file->path = &text(path);
    file->isOpening = opening;
    file->length = length;
    doAdd(file, false);
    return file;
}

void FileClient::fileChanged(Media::File const* file, Media::File const* old)
{
    auto const textOf = [](Media::File const* record) {
        return record->path != nullptr ? QString(*record->path) : QString("<none>");
    };
    // The texts are copied now, as the old path need not outlive the announcement.
    pathChanges.emplace_back(textOf(old), textOf(file));
}

} // namespace MediaControllerTest
