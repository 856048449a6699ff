/*
 * Checks how file and track records are written, read back, copied, reset, swapped, created by
 * name and logged. The archive tests turn a file into a recording of tokens, then compare the
 * tokens or read them into an ObjectStorage, where a ReadFileGraph takes over the new records and
 * frees them. The bad-reference tests change one id token between the write and the read. Object
 * ids differ between records, so expected texts take them from the records instead of fixed
 * numbers.
 */
#include "FileGraph.h"
#include "RecordingArchive.h"

#include "serialize/Errors.h"
#include "serialize/ILogger.h"
#include "serialize/ObjectFactory.h"
#include "serialize/ObjectStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using SerializeTest::Recording;
using Texts = std::vector<std::string>;

// The recording also holds the bodies of the tracks and the composition that the file refers to,
// so the helpers below look bodies up by archive name.
Recording written(Media::File const& file)
{
    return SerializeTest::writeArchive(&file);
}

// The object ids of the body starts in the first top-level body of the archive name.
std::vector<unsigned long long> bodyIds(Recording const& tokens, std::string const& typeName)
{
    std::vector<unsigned long long> ids;
    // Counts from the matching body and not from the start of the archive, so a part nested in
    // another record's body is found too.
    int depth = 0;
    for (SerializeTest::Token const& token : tokens)
    {
        bool const opensTheBody = token.kind == SerializeTest::Token::Kind::BodyStart && token.text == typeName;
        if (depth == 0 && !opensTheBody)
            continue;
        if (token.kind == SerializeTest::Token::Kind::BodyStart)
        {
            // Nested bodies add their ids in order of appearance, the outermost first. For a
            // VideoTrack the depth runs 1, 2, 1, 2, 1, 0 and three ids are collected: the track,
            // its Video part and its Track part.
            ids.push_back(token.natural);
            ++depth;
        }
        else if (token.kind == SerializeTest::Token::Kind::BodyEnd && --depth == 0)
        {
            // Stopping at the end of the first match keeps the ids of a second body of the same
            // name out of the list.
            break;
        }
    }
    // Empty when no body has the name, so callers check before they use an item.
    return ids;
}

// The value of the first field of the name inside the first body of the archive name.
SerializeTest::Token& fieldIn(Recording& tokens, std::string const& typeName, std::string const& name)
{
    bool inBody = false;
    // Writing i + 1 < size() keeps tokens[i + 1] in range and also works for an empty recording,
    // where size() - 1 would wrap round.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
    {
        // Once the body has begun, the first name token that matches wins, at whatever depth it
        // stands.
        SerializeTest::Token const& token = tokens[i];
        if (token.kind == SerializeTest::Token::Kind::BodyStart && token.text == typeName)
            inBody = true;
        else if (inBody && token.kind == SerializeTest::Token::Kind::Name && token.text == name)
            return tokens[i + 1];
    }
    // A field that is not found ends the test here, as there is no token to return a reference to.
    // That reference lets the caller overwrite the value in place.
    throw std::out_of_range("No field " + name + " in a body " + typeName);
}

TEST(FileRecord, DefaultArchivesEmptyFields)
{
    Media::File const file;
    EXPECT_EQ(file.GetNameInArchive(), "File");

    Recording tokens = written(file);
    // The two unset pointers are described differently: path as null, and composition as a
    // reference with id 0.
    EXPECT_EQ(SerializeTest::describeBody(tokens, "File"),
        (Texts{"{File", "path:", "null", "size:", "0", "format:", "''", "length:", "0", "isOpening:", "0",
            "isOpened:", "0", "isFailed:", "0", "videoTracks:", "[0", "]", "audioTracks:", "[0", "]",
            "composition:", "#0", "}"}));
    // Sizes and lengths are 64-bit values.
    for (char const* name : {"size", "length"})
        EXPECT_EQ(SerializeTest::callList({SerializeTest::valueOf(tokens, name)}), Texts{"int64 0"}) << name;
}

TEST(FileRecord, TracksWriteTheFormatPartBeforeTheTrackPartWithOneId)
{
    FileGraph graph;
    Recording const tokens = written(graph.file);

    // The list has no forExport between resizeMode and the end of the Video part: the archive
    // leaves that flag out, though the log shows it.
    EXPECT_EQ(SerializeTest::describeBody(tokens, "VideoTrack"),
        (Texts{"{VideoTrack", "BaseOfObject:", "{Video", "width:", "1280", "height:", "720", "frameRateN:", "25",
            "frameRateD:", "1", "aspectX:", "16", "aspectY:", "9", "resizeMode:", "0", "}", "BaseOfObject:",
            "{Track", "file:", "#" + std::to_string(graph.file.GetObjectId().value()), "index:", "0",
            "codecId:", "'h264'", "bitrate:", "4500000", "}", "isImage:", "0", "}"}));
    EXPECT_EQ(SerializeTest::describeBody(tokens, "AudioTrack"),
        (Texts{"{AudioTrack", "BaseOfObject:", "{Audio", "channelLayout:", "1", "sampleRate:", "48000",
            "sampleFormat:", "8", "}", "BaseOfObject:", "{Track", "file:",
            "#" + std::to_string(graph.file.GetObjectId().value()), "index:", "1", "codecId:", "'aac'",
            "bitrate:", "128000", "}", "}"}));

    for (char const* typeName : {"VideoTrack", "AudioTrack"})
    {
        SCOPED_TRACE(typeName);
        std::vector<unsigned long long> const ids = bodyIds(tokens, typeName);
        // Fatal, because the next lines index items 1 and 2.
        ASSERT_EQ(ids.size(), 3u);
        // The three bodies are parts of one object, so they have to carry one id.
        EXPECT_EQ(ids[1], ids[0]);
        EXPECT_EQ(ids[2], ids[0]);
    }
}

TEST(FileRecord, RoundTripKeepsTheGraph)
{
    FileGraph graph;
    // Both flags are false by default, so setting them tells apart a field that is archived from
    // one that is not: isImage has to come back true and forExport false.
    graph.video.isImage = true;
    graph.video.forExport = true;
    Recording const tokens = written(graph.file);

    Serialize::ObjectStorage storage;
    ReadFileGraph const read(SerializeTest::readArchive(tokens, storage));
    Media::File const* const file = read.file();
    ASSERT_NE(file, nullptr);
    // Shows that the read built a new file and did not hand back the one that was written.
    EXPECT_NE(file, &graph.file);

    ASSERT_NE(file->path, nullptr);
    EXPECT_EQ(*file->path, graph.path);
    EXPECT_EQ(file->size, 7340032);
    EXPECT_EQ(file->format, "mov,mp4,m4a");
    EXPECT_EQ(file->length, 61500);
    EXPECT_FALSE(file->isOpening);
    EXPECT_TRUE(file->isOpened);
    EXPECT_FALSE(file->isFailed);

    ASSERT_EQ(file->videoTracks.size(), 1u);
    Media::File::Track::Video const* const video = file->videoTracks.front();
    ASSERT_NE(video, nullptr);
    // The track points back to the file that lists it, so this cycle must be closed on the new
    // file and not on graph.file.
    EXPECT_EQ(video->file, file);
    EXPECT_EQ(video->codecId, "h264");
    EXPECT_EQ(video->bitrate, 4500000);
    EXPECT_EQ(video->width, 1280);
    EXPECT_EQ(video->aspectX, 16);
    EXPECT_TRUE(video->isImage);
    EXPECT_FALSE(video->forExport);

    ASSERT_EQ(file->audioTracks.size(), 1u);
    Media::File::Track::Audio const* const audio = file->audioTracks.front();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->file, file);
    EXPECT_EQ(audio->index, 1);
    EXPECT_EQ(audio->codecId, "aac");
    EXPECT_EQ(audio->sampleRate, 48000);
    EXPECT_EQ(audio->channelLayout, 1);

    // The composition's outputs are the very tracks the file lists.
    Composition::Object const* const composition = file->composition;
    ASSERT_NE(composition, nullptr);
    EXPECT_EQ(composition->video, video);
    EXPECT_EQ(composition->audio, audio);
    // The sets compare addresses, so a second track with equal fields would not pass.
    EXPECT_EQ(composition->videos, std::set<Media::Video const*>{video});
    EXPECT_EQ(composition->audios, std::set<Media::Audio const*>{audio});
    ASSERT_NE(composition->range, nullptr);
    // Besides the value, this shows that the root range is in the set, which is where the
    // ReadFileGraph destructor looks for ranges to free.
    EXPECT_EQ(composition->ranges, std::set<Composition::Range const*>{composition->range});
    EXPECT_EQ(composition->range->parent, composition);
    EXPECT_EQ(composition->range->to, 61500);
}

TEST(FileRecord, SecondTracksKeepTheParsersOrder)
{
    FileGraph graph;
    Media::File::Track::Audio commentary;
    commentary.file = &graph.file;
    // The graph's own audio track has index 1, so 1 followed by 2 after the read proves the order.
    // This track is not among the composition's outputs and is reached through the file's list.
    commentary.index = 2;
    graph.file.audioTracks.push_back(&commentary);

    Serialize::ObjectStorage storage;
    ReadFileGraph const read(SerializeTest::readArchive(written(graph.file), storage));
    ASSERT_NE(read.file(), nullptr);
    ASSERT_EQ(read.file()->audioTracks.size(), 2u);
    EXPECT_EQ(read.file()->audioTracks[0]->index, 1);
    EXPECT_EQ(read.file()->audioTracks[1]->index, 2);
    EXPECT_EQ(read.file()->audioTracks[1]->file, read.file());
}

// Each reference must name a record of its field's kind; another kind fails the whole read.
struct BadReferenceCase
{
    char const* body;     // the record whose reference is redirected
    char const* field;    // its reference field
    char const* pointsTo; // the archive name of the record it then names
};

class FileBadReference : public testing::TestWithParam<BadReferenceCase>
{
};

TEST_P(FileBadReference, FailsTheReadWithBadCast)
{
    FileGraph graph;
    Recording tokens = written(graph.file);
    std::vector<unsigned long long> const target = bodyIds(tokens, GetParam().pointsTo);
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(target.empty());
    // Only the id changes, and to one that the archive really contains, so the reference leads to
    // an existing record of the wrong kind and not to an unknown id.
    fieldIn(tokens, GetParam().body, GetParam().field).natural = target.front();

    Serialize::ObjectStorage storage;
    EXPECT_THROW(SerializeTest::readArchive(tokens, storage), Serialize::BadReference);
    // Callers may catch the error by its standard base class too. EXPECT_THROW runs its statement
    // each time, so this is a second read with the same storage after the first one failed.
    EXPECT_THROW(SerializeTest::readArchive(tokens, storage), std::bad_cast);
}

INSTANTIATE_TEST_SUITE_P(References, FileBadReference,
    testing::Values(BadReferenceCase{"File", "composition", "VideoTrack"},
        BadReferenceCase{"File", "composition", "File"},
        // The first item of a file body is its one video track.
        BadReferenceCase{"File", "Data", "AudioTrack"},
        BadReferenceCase{"Track", "file", "Composition::Object"}),
    [](testing::TestParamInfo<BadReferenceCase> const& info) {
        std::string name = std::string(info.param.body) + "_" + info.param.field + "To" + info.param.pointsTo;
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so
        // Track_fileToComposition::Object becomes Track_fileToComposition__Object.
        for (char& c : name)
        {
            if (c == ':')
                c = '_';
        }
        return name;
    });

TEST(FileRecord, FactoryCreatesEveryRecordByArchiveName)
{
    Serialize::ObjectFactory const factory;
    struct Case
    {
        char const* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        bool (*isRightType)(Serialize::ISerializable const*);
    };
    Case const cases[] = {
        {"File", [](Serialize::ISerializable const* r) { return dynamic_cast<Media::File const*>(r) != nullptr; }},
        {"Track",
            [](Serialize::ISerializable const* r) { return dynamic_cast<Media::File::Track const*>(r) != nullptr; }},
        {"VideoTrack",
            [](Serialize::ISerializable const* r) {
                auto const* track = dynamic_cast<Media::File::Track::Video const*>(r);
                // Beyond the type, the two concrete tracks are checked for default values, to show
                // that the factory returns a record in its initial state.
                return track != nullptr && track->width == 1024 && !track->isImage && track->file == nullptr;
            }},
        {"AudioTrack",
            [](Serialize::ISerializable const* r) {
                auto const* track = dynamic_cast<Media::File::Track::Audio const*>(r);
                return track != nullptr && track->sampleRate == 44100 && track->bitrate == 0;
            }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The created record belongs to the caller, and the unique_ptr frees it at the end of each
        // pass.
        std::unique_ptr<Serialize::ISerializable> const created(factory.CreateObject(c.name));
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->GetNameInArchive(), c.name);
        EXPECT_TRUE(c.isRightType(created.get()));
    }
}

TEST(FileRecord, CopySharesTheTracksAndTakesANewId)
{
    FileGraph graph;
    // The copy takes over the pointers and not the records behind them, so both files list the
    // same tracks.
    Media::File const copy(graph.file);
    EXPECT_NE(copy.GetObjectId(), graph.file.GetObjectId());
    ASSERT_EQ(copy.videoTracks.size(), 1u);
    EXPECT_EQ(copy.videoTracks.front(), &graph.video);
    EXPECT_EQ(copy.audioTracks.front(), &graph.audio);
    EXPECT_EQ(copy.composition, &graph.composition);
    EXPECT_EQ(copy.path, &graph.path);
}

TEST(FileRecord, ToDefaultsClearsEverythingButTheId)
{
    FileGraph graph;
    // Saved beforehand, because the reset happens in place and the old id could not be compared
    // afterwards.
    Serialize::ObjectId const id = graph.file.GetObjectId();

    Media::File& reset = graph.file.toDefaults();

    // The returned reference is the record itself, so a call can be chained onto the reset.
    EXPECT_EQ(&reset, &graph.file);
    EXPECT_EQ(graph.file.GetObjectId(), id);
    EXPECT_EQ(graph.file.path, nullptr);
    EXPECT_EQ(graph.file.size, 0);
    EXPECT_TRUE(graph.file.format.empty());
    EXPECT_EQ(graph.file.length, 0);
    EXPECT_FALSE(graph.file.isOpened);
    EXPECT_TRUE(graph.file.videoTracks.empty());
    EXPECT_TRUE(graph.file.audioTracks.empty());
    EXPECT_EQ(graph.file.composition, nullptr);
}

TEST(FileRecord, SwapExchangesContentsNotIds)
{
    FileGraph graph;
    Media::File other;
    Serialize::ObjectId const fileId = graph.file.GetObjectId();
    Serialize::ObjectId const otherId = other.GetObjectId();

    using std::swap;
    // With the using declaration above, this picks a swap declared beside Media::File if there is
    // one, and std::swap otherwise.
    swap(graph.file, other);

    EXPECT_EQ(graph.file.GetObjectId(), fileId);
    EXPECT_EQ(other.GetObjectId(), otherId);
    EXPECT_TRUE(graph.file.videoTracks.empty());
    // The other file started out empty, so the track must now be in it while graph.file has none.
    EXPECT_EQ(other.videoTracks.front(), &graph.video);
}

// The log shows the same bodies as the archive, plus the export flag of a track's format part.
TEST(FileRecord, LogDumpOfAVideoTrack)
{
    Media::File::Track::Video track;
    track.codecId = "vp9";
    std::ostringstream dump;
    Serialize::ILogger::fullDump(dump, &track);

    std::string const id = std::to_string(track.GetObjectId().value());
    // The text stops at the # of the file reference and the part from index onwards is searched
    // for below, so what the log prints for the unset file is left open. The frame rate default is
    // the fraction 30000/1001, about 29.97.
    std::string const expected = " { <VideoTrack oid=" + id + "> BaseOfObject: { <Video oid=" + id
        + "> width: 1024 height: 768 frameRateN: 30000 frameRateD: 1001 aspectX: 1 aspectY: 1 resizeMode: 0"
          " forExport: N /<Video> } BaseOfObject: { <Track oid="
        + id + "> file: #";
    // substr shortens itself when the dump is too short, so a truncated log shows as a mismatch
    // and does not throw.
    EXPECT_EQ(dump.str().substr(0, expected.size()), expected);
    EXPECT_NE(dump.str().find(" index: 0 codecId: vp9 bitrate: 0 /<Track> } isImage: N /<VideoTrack> }"),
        std::string::npos)
        << dump.str();
}

TEST(FileRecord, LogDumpOfAFile)
{
    // Declared before the file that points to it, so it is destroyed after that file.
    Types::String const path("/tmp/a.wav");
    Media::File file;
    file.path = &path;
    file.format = "wav";
    // Setting one of the three flags makes both Y and N appear, so flags logged in the wrong order
    // would show.
    file.isOpening = true;
    std::ostringstream dump;
    Serialize::ILogger::fullDump(dump, &file);

    std::string const id = std::to_string(file.GetObjectId().value());
    std::string const expected = " { <File oid=" + id
        + "> path: /tmp/a.wav size: 0 format: wav length: 0 isOpening: Y isOpened: N isFailed: N videoTracks: [(0) ]"
          " audioTracks: [(0) ] composition: #";
    EXPECT_EQ(dump.str().substr(0, expected.size()), expected) << dump.str();
}

} // namespace
