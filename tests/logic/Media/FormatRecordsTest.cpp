/*
 * Checks how the video and audio format records are archived, logged, read back, copied and
 * swapped. A record writes itself into a body archive, whose calls come back as a list of text
 * events, and the tests compare that list with one built from intField and body. A round trip
 * joins written, which makes a recording, with readInto, which replays it into another record. The
 * forExport flag runs through most of the tests, because it appears in logs but stays out of
 * archives. The last test compares the text of the log dump.
 */
#include "Media/Audio.h"
#include "Media/Video.h"

#include "RecordingArchive.h"

#include "serialize/ObjectFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <utility>

namespace {

using SerializeTest::Recording;
using Events = std::vector<std::string>;

// One field makes two events, its name and then its value, so intField("width", 1024) gives "name
// width" and "int 1024".
Events intField(char const* name, int value)
{
    return {std::string("name ") + name, "int " + std::to_string(value)};
}

// The body of a record with the given fields in order.
Events body(char const* archiveName, std::vector<Events> const& fields)
{
    // The events are joined into one flat list between the opening and closing lines. Since the
    // tests compare whole lists, a field written in another order fails just like a missing one.
    Events events{std::string("body ") + archiveName};
    for (Events const& field : fields)
        events.insert(events.end(), field.begin(), field.end());
    events.push_back(std::string("end ") + archiveName);
    return events;
}

// Leaves out forExport, so the log tests can append it themselves and the list also fits what an
// archive holds.
std::vector<Events> videoFields(Media::Video const& video)
{
    return {intField("width", video.width), intField("height", video.height),
        intField("frameRateN", video.frameRateN), intField("frameRateD", video.frameRateD),
        intField("aspectX", video.aspectX), intField("aspectY", video.aspectY),
        intField("resizeMode", video.resizeMode)};
}

template <class Record>
Recording written(Record const& record)
{
    SerializeTest::BodyArchive archive;
    record.Serialize(archive);
    return archive.recording();
}

template <class Record>
Events archived(Record const& record)
{
    return SerializeTest::callList(written(record));
}

// Logging runs against the same kind of archive as Serialize, which makes the two lists directly
// comparable.
template <class Record>
Events logged(Record const& record)
{
    SerializeTest::BodyArchive archive;
    record.Logging(archive);
    return SerializeTest::callList(archive.recording());
}

template <class Record>
void readInto(Record& record, Recording const& recording)
{
    SerializeTest::BodyArchive archive(recording);
    record.Deserialize(archive);
    // A record that stops reading early would still have plausible values, so the archive must
    // also report that the recording was used up.
    EXPECT_TRUE(archive.replayedAll());
}

// Size, frame rate and aspect all differ from the defaults of 1024 x 768, 30000/1001 and 1:1, so a
// field lost on the way shows up as its default.
Media::Video nonDefaultVideo()
{
    Media::Video video;
    video.width = 1920;
    video.height = 1080;
    video.frameRateN = 25;
    video.frameRateD = 1;
    video.aspectX = 16;
    video.aspectY = 9;
    video.resizeMode = Media::Video::Crop;
    video.forExport = true;
    return video;
}

TEST(VideoRecord, DefaultArchivesEveryFieldButForExport)
{
    Media::Video const video;
    EXPECT_EQ(video.GetNameInArchive(), "Video");
    // The defaults are spelled out here because videoFields reads the record itself and would
    // accept whatever values it holds.
    EXPECT_EQ(archived(video),
        body("Video",
            {intField("width", 1024), intField("height", 768), intField("frameRateN", 30000),
                intField("frameRateD", 1001), intField("aspectX", 1), intField("aspectY", 1),
                intField("resizeMode", 0)}));
    EXPECT_FALSE(video.forExport);
}

TEST(VideoRecord, LogShowsForExportAfterResizeMode)
{
    Media::Video video;
    std::vector<Events> fields = videoFields(video);
    fields.push_back({"name forExport", "bool false"});
    EXPECT_EQ(logged(video), body("Video", fields));

    video.forExport = true;
    // Replaces just the flag's two events, so the second comparison also proves that the flag
    // changes nothing else in the log.
    fields.back() = {"name forExport", "bool true"};
    EXPECT_EQ(logged(video), body("Video", fields));
}

TEST(VideoRecord, ReadBackKeepsTheFieldsAndDropsForExport)
{
    Media::Video const original = nonDefaultVideo();
    Media::Video copy;
    copy.forExport = true;

    readInto(copy, written(original));

    EXPECT_EQ(copy.width, 1920);
    EXPECT_EQ(copy.height, 1080);
    EXPECT_EQ(copy.frameRateN, 25);
    EXPECT_EQ(copy.frameRateD, 1);
    EXPECT_EQ(copy.aspectX, 16);
    EXPECT_EQ(copy.aspectY, 9);
    EXPECT_EQ(copy.resizeMode, Media::Video::Crop);

    // What the factory creates for a read starts without the export flag.
    std::unique_ptr<Serialize::ISerializable> created(Serialize::ObjectFactory().CreateObject("Video"));
    // The cast only borrows the object, which created still owns. The assertion after it ends the
    // test before a null pointer is used.
    auto* const createdVideo = dynamic_cast<Media::Video*>(created.get());
    ASSERT_NE(createdVideo, nullptr);
    readInto(*createdVideo, written(original));
    EXPECT_FALSE(createdVideo->forExport);
    EXPECT_EQ(createdVideo->width, 1920);
}

TEST(AudioRecord, ArchivesItsThreeFieldsAndLogsForExportAfterThem)
{
    Media::Audio audio;
    std::vector<Events> fields{intField("channelLayout", 2), intField("sampleRate", 44100), intField("sampleFormat", 1)};
    EXPECT_EQ(audio.GetNameInArchive(), "Audio");
    EXPECT_EQ(archived(audio), body("Audio", fields));

    audio.forExport = true;
    // The expected list is the same one as before the flag was set.
    EXPECT_EQ(archived(audio), body("Audio", fields)) << "an archive never keeps the export flag";
    fields.push_back({"name forExport", "bool true"});
    EXPECT_EQ(logged(audio), body("Audio", fields));
}

TEST(AudioRecord, ReadBackKeepsTheFields)
{
    Media::Audio original;
    original.channelLayout = 1;
    original.sampleRate = 48000;
    original.sampleFormat = 3;
    original.forExport = true;

    std::unique_ptr<Serialize::ISerializable> created(Serialize::ObjectFactory().CreateObject("Audio"));
    auto* const audio = dynamic_cast<Media::Audio*>(created.get());
    ASSERT_NE(audio, nullptr);
    readInto(*audio, written(original));

    EXPECT_EQ(audio->channelLayout, 1);
    EXPECT_EQ(audio->sampleRate, 48000);
    EXPECT_EQ(audio->sampleFormat, 3);
    EXPECT_FALSE(audio->forExport);
}

TEST(FormatRecords, CopiesTakeNewIdsAndAssignmentKeepsTheTargetsId)
{
    Media::Video const source = nonDefaultVideo();
    Media::Video const copy(source);
    EXPECT_NE(copy.GetObjectId(), source.GetObjectId());
    EXPECT_EQ(copy.width, 1920);
    EXPECT_TRUE(copy.forExport);

    Media::Audio target;
    // Taken before the assignment, since afterwards there would be nothing to compare the target's
    // id with.
    Serialize::ObjectId const targetId = target.GetObjectId();
    Media::Audio source48k;
    source48k.sampleRate = 48000;
    target = source48k;
    EXPECT_EQ(target.GetObjectId(), targetId);
    EXPECT_EQ(target.sampleRate, 48000);
}

TEST(FormatRecords, SwapExchangesContentsNotIds)
{
    Media::Video a = nonDefaultVideo();
    Media::Video b;
    Serialize::ObjectId const idA = a.GetObjectId();
    Serialize::ObjectId const idB = b.GetObjectId();

    using std::swap;
    // The unqualified call prefers a swap found beside the record type and falls back to
    // std::swap. Either way the ids must stay with their objects while the widths 1920 and 1024
    // trade places.
    swap(a, b);

    EXPECT_EQ(a.GetObjectId(), idA);
    EXPECT_EQ(b.GetObjectId(), idB);
    EXPECT_EQ(a.width, 1024);
    EXPECT_EQ(b.width, 1920);
}

// The message log shows a record through the process-wide log dump.
TEST(FormatRecords, LogDumpText)
{
    Media::Video const video;
    std::ostringstream videoDump;
    Serialize::ILogger::fullDump(videoDump, &video);
    std::string const id = std::to_string(video.GetObjectId().value());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and text after the closing "#" is left open. The id is read from the record because it
    // differs from object to object.
    EXPECT_EQ(videoDump.str().rfind(" { <Video oid=" + id
                  + "> width: 1024 height: 768 frameRateN: 30000 frameRateD: 1001 aspectX: 1 "
                    "aspectY: 1 resizeMode: 0 forExport: N /<Video> } #",
                  0),
        0u)
        << videoDump.str();

    Media::Audio const audio;
    std::ostringstream audioDump;
    Serialize::ILogger::fullDump(audioDump, &audio);
    EXPECT_EQ(audioDump.str().rfind(" { <Audio oid=" + std::to_string(audio.GetObjectId().value())
                  + "> channelLayout: 2 sampleRate: 44100 sampleFormat: 1 forExport: N /<Audio> } #",
                  0),
        0u)
        << audioDump.str();
}

} // namespace
