/*
 * Tests the timeline document and its records: archive and log forms, copies and swaps, queries
 * and edits, repair, and the cutting of one clip in two. The archive tests build a SmallDocument,
 * write it as a Recording or as XML, in some cases overwrite a token, and read it back through an
 * ObjectStorage. Records refer to each other by raw pointer, so a test's graph must outlive its
 * use, while ReadDocument and SecondPart free records that reading and splitting allocate. The
 * document and split tests keep their clips in a fixture instead. Times are in milliseconds; a
 * link is keyed by its slave and names its master.
 */
#include "BeatDetection/Object.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Effect/Object.h"
#include "Media/File.h"
#include "RecordingArchive.h"
#include "Timeline/Clip.h"
#include "Timeline/ClipTiming.h"
#include "Timeline/DocumentRepair.h"
#include "Timeline/Link.h"
#include "Timeline/Object.h"
#include "Timeline/Split.h"
#include "Title/Preset.h"
#include "Transition/Object.h"
#include "Types/String.h"
#include "XmlArchive.h"

#include "serialize/ILogger.h"
#include "serialize/ObjectFactory.h"
#include "serialize/ObjectStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using SerializeTest::Recording;
using Texts = std::vector<std::string>;
using Timeline::Clip;
using Timeline::ClipTiming;
using Timeline::Link;

// Gives a reference the text that describeBody has for it: the object id after a hash sign. A null
// pointer becomes id 0, so an unset field is expected as "#0".
std::string ref(Serialize::ISerializable const* record)
{
    return "#" + std::to_string(record == nullptr ? 0 : record->GetObjectId().value());
}

// Makes the source exactly as long as the clip and leaves the track level, source position,
// transition and fades at their defaults. Tests that need other values set them on the result.
ClipTiming timing(int track, long long timestamp, long long duration)
{
    ClipTiming result;
    result.track = track;
    result.timestamp = timestamp;
    result.duration = duration;
    result.sourceDuration = duration;
    return result;
}

// The value of the first field of the name inside the first body of the archive name.
SerializeTest::Token& fieldIn(Recording& tokens, std::string const& typeName, std::string const& name)
{
    // Set at the first body start of the wanted type. From there on the first name token that
    // matches wins, so the search depends on the order in which the archive lists its fields.
    bool inBody = false;
    // The loop stops one token short of the end because the value is the token after the name. The
    // result refers into the recording, so that a test can overwrite the value in place before
    // reading the archive.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
    {
        SerializeTest::Token const& token = tokens[i];
        if (token.kind == SerializeTest::Token::Kind::BodyStart && token.text == typeName)
            inBody = true;
        else if (inBody && token.kind == SerializeTest::Token::Kind::Name && token.text == name)
            return tokens[i + 1];
    }
    // A mistyped body or field name has to stop the test. Otherwise the archive would be read
    // unaltered and the test would judge the wrong thing.
    throw std::out_of_range("No field " + name + " in a body " + typeName);
}

// The pieces a clip points to, as the clip's engine would own them.
struct ClipParts
{
    // Gives the pieces ids and tags that differ from each other, so that a mix-up between, say,
    // the two effects shows up when a test compares them after a read or a split.
    ClipParts()
    {
        transition.id = 3;
        transition.tag = "crossfade";
        rhythm.interval = 500;
        rhythm.beats = {{250000, 0.5}, {750000, 0.9}};
        blur.id = 7;
        blur.tag = "blur";
        sepia.id = 12;
        sepia.tag = "sepia";
        // The file points to a member of this same struct, so it must not be used after the struct
        // is gone. The path is declared before the file and is therefore destroyed after it.
        file.path = &path;
        file.length = 12000;
    }

    Types::String name{QString("beach.mp4")};
    Types::String path{QString("/media/beach.mp4")};
    Transition::Object transition;
    Overlay::Preset overlay;
    BeatDetection::Object rhythm;
    Effect::Object blur;
    Effect::Object sepia;
    Media::File file;
};

// A small document: a video clip on track 16 and its sound on track 48, linked to it.
struct SmallDocument
{
    // Wires the graph by address. Every record is a member of the struct, so nothing here is
    // deleted through a pointer, and the struct has to stay where it was built for as long as the
    // document is in use.
    SmallDocument()
    {
        document.width = 1280;
        document.height = 720;
        document.frameRateN = 25;
        document.frameRateD = 1;
        document.aspectX = 16;
        document.aspectY = 9;
        document.sampleRate = 48000;
        document.channelLayout = 4;
        // The composition is set on purpose: the archive tests can then show that it is left out,
        // and the log test that it is printed.
        document.composition = &composition;

        video.timeline = &document;
        video.type = Clip::VideoClip;
        video.name = &parts.name;
        video.file = &parts.file;
        video.pathOriginal = &parts.path;
        // Differs from the default volume of 100, which the sound clip keeps. The round trip thus
        // covers a changed and an unchanged value.
        video.volume = 80;
        video.transition = &parts.transition;
        video.range = &range;
        video.rhythm = &parts.rhythm;
        video.sourceDuration = 12000;
        video.effects = {&parts.blur, &parts.sepia};

        sound.timeline = &document;
        sound.type = Clip::AudioClip;
        sound.file = &parts.file;
        // Both flags are set on the sound and left unset on the video, so a read that confuses the
        // clips or drops a flag is noticed.
        sound.broken = true;
        sound.unlimitedDuration = true;
        sound.sourceDuration = 12000;

        // The clip plays 10000 ms of a 12000 ms source from position 1500, so it ends at 11500 and
        // stays within the source.
        ClipTiming videoTiming = timing(16, 0, 10000);
        videoTiming.sourceDuration = 12000;
        videoTiming.sourcePosition = 1500;
        videoTiming.transitionDuration = 1000;
        videoTiming.fadeInDuraion = 500;
        videoTiming.fadeOutDuraion = 700;
        // The sound takes over the times of the video, so both start together. That is why the
        // link below has an offset of 0.
        ClipTiming soundTiming = videoTiming;
        soundTiming.track = 48;
        soundTiming.trackLevel = 1;
        document.clips[&video] = videoTiming;
        document.clips[&sound] = soundTiming;
        document.links[&sound] = Link(&video, 0);
    }

    ClipParts parts;
    Composition::Object composition;
    Composition::Range range;
    Clip video;
    Clip sound;
    Timeline::Object document;
};

// A document read back from an archive, freed with every clip it names and what they point to.
class ReadDocument
{
public:
    // Takes ownership of whatever the read returned. The cast leaves a null document when the root
    // is null or of another type, and get() then returns null for the test to assert on.
    explicit ReadDocument(Serialize::ISerializable* root)
        : m_document(dynamic_cast<Timeline::Object*>(root))
    {
        // A root of another type is held by nobody once the cast has failed, so it is deleted
        // here.
        if (root != nullptr && !m_document)
            delete root;
    }

    // Collects first and deletes afterwards. The pointers to the pieces are read out of the clips,
    // so no clip may go before its pieces are gathered, and the document itself goes last, when
    // its unique_ptr is destroyed after this body.
    ~ReadDocument()
    {
        if (!m_document)
            return;
        // Sets, because one record can be reached by several routes. The video of a SmallDocument
        // is both a key of the clips and the master of a link, and its file is shared with the
        // sound; each must be deleted once.
        std::set<Clip const*> clips;
        for (auto const& entry : m_document->clips)
            clips.insert(entry.first);
        // A clip may be named by a link alone. When an archive lists one clip twice, the other
        // clip is missing from the clips map and is found here as a master.
        for (auto const& [slave, link] : m_document->links)
        {
            clips.insert(slave);
            clips.insert(link.master);
        }
        // A link whose master could not be resolved reads as null, and the loop below looks inside
        // every clip of the set.
        clips.erase(nullptr);
        std::set<Serialize::ISerializable const*> parts;
        for (Clip const* clip : clips)
        {
            parts.insert({clip->transition, clip->overlay, clip->rhythm, clip->file});
            parts.insert(clip->effects.begin(), clip->effects.end());
        }
        parts.erase(nullptr);
        for (Serialize::ISerializable const* part : parts)
            delete part;
        for (Clip const* clip : clips)
            delete clip;
    }

    // A copy would hold the same clips and pieces, and the second destructor would delete them
    // again.
    ReadDocument(ReadDocument const&) = delete;
    ReadDocument& operator=(ReadDocument const&) = delete;

    Timeline::Object const* get() const
    {
        return m_document.get();
    }

    // The clip of the type; null when there is none.
    Clip const* clipOfType(int type) const
    {
        // Takes the first match in the order of the map. The answer is clear only while the
        // document has a single clip of the type, as a SmallDocument does.
        for (auto const& entry : m_document->clips)
        {
            if (entry.first != nullptr && entry.first->type == type)
                return entry.first;
        }
        return nullptr;
    }

private:
    std::unique_ptr<Timeline::Object> m_document;
};

// Builds the texts that describeBody gives for a timing nested in another record. They are
// compared as one flat list, so the order of the fields counts, and the fade keys must keep their
// odd spelling.
Texts timingTexts(ClipTiming const& t)
{
    return {"{Timeline::ClipTiming", "track:", std::to_string(t.track), "trackLevel:", std::to_string(t.trackLevel),
        "timestamp:", std::to_string(t.timestamp), "sourceDuration:", std::to_string(t.sourceDuration),
        "sourcePosition:", std::to_string(t.sourcePosition), "duration:", std::to_string(t.duration),
        "transitionDuration:", std::to_string(t.transitionDuration), "fadeInDuraion:",
        std::to_string(t.fadeInDuraion), "fadeOutDuraion:", std::to_string(t.fadeOutDuraion), "}"};
}

// A timing whose fields all differ from their defaults and from one another.
ClipTiming everyFieldSet()
{
    ClipTiming t;
    t.track = 80;
    t.trackLevel = 2;
    // Lies above 2147483647, the largest signed 32-bit value, so a timestamp cut down to 32 signed
    // bits on its way through the archive would come back different.
    t.timestamp = 4000000000LL;
    t.sourceDuration = 9000;
    t.sourcePosition = 250;
    t.duration = 3000;
    t.transitionDuration = 400;
    t.fadeInDuraion = 500;
    t.fadeOutDuraion = 700;
    return t;
}

// Archive forms

TEST(TimelineRecords, ClipTimingKeepsTheSpellingOfItsFadeKeys)
{
    // The keys are part of the stored form. Correcting the spelling of the fade fields in the
    // record would change the archive, and this test fails when that happens.
    ClipTiming const t = everyFieldSet();
    Recording tokens = SerializeTest::writeArchive(&t);

    EXPECT_EQ(SerializeTest::describeBody(tokens, "Timeline::ClipTiming"),
        (Texts{"{Timeline::ClipTiming", "track:", "80", "trackLevel:", "2", "timestamp:", "4000000000",
            "sourceDuration:", "9000", "sourcePosition:", "250", "duration:", "3000", "transitionDuration:", "400",
            "fadeInDuraion:", "500", "fadeOutDuraion:", "700", "}"}));
    // Checks the width of each time field as well as its value. callList turns a single token into
    // a text that starts with its type, and "int64 " is six characters long. The track and its
    // level are not among the names.
    for (char const* name : {"timestamp", "sourceDuration", "sourcePosition", "duration", "transitionDuration",
             "fadeInDuraion", "fadeOutDuraion"})
        EXPECT_EQ(SerializeTest::callList({SerializeTest::valueOf(tokens, name)}).front().substr(0, 6), "int64 ")
            << name;

    Serialize::ObjectStorage storage;
    std::unique_ptr<Serialize::ISerializable> const read(SerializeTest::readArchive(tokens, storage));
    auto const* const readTiming = dynamic_cast<ClipTiming const*>(read.get());
    ASSERT_NE(readTiming, nullptr);
    EXPECT_TRUE(readTiming->sameTiming(t));
}

// A copy has an id of its own and the same timing; a change of any one field makes another.
TEST(TimelineRecords, ClipTimingsDifferByAnyOneOfTheirFields)
{
    ClipTiming const t = everyFieldSet();
    ClipTiming const copy(t);
    ASSERT_NE(copy.GetObjectId(), t.GetObjectId());
    EXPECT_TRUE(copy.sameTiming(t));

    // One row for each field, each changing that field alone. A field added to ClipTiming needs a
    // row too, or sameTiming could ignore it without any test failing.
    std::pair<char const*, void (*)(ClipTiming&)> const changes[] = {
        {"track", [](ClipTiming& c) { c.track = Timeline::OverlayTrack; }},
        {"trackLevel", [](ClipTiming& c) { c.trackLevel = 0; }},
        {"timestamp", [](ClipTiming& c) { c.timestamp += 1; }},
        {"sourceDuration", [](ClipTiming& c) { c.sourceDuration += 1; }},
        {"sourcePosition", [](ClipTiming& c) { c.sourcePosition += 1; }},
        {"duration", [](ClipTiming& c) { c.duration += 1; }},
        {"transitionDuration", [](ClipTiming& c) { c.transitionDuration += 1; }},
        {"fadeInDuraion", [](ClipTiming& c) { c.fadeInDuraion += 1; }},
        {"fadeOutDuraion", [](ClipTiming& c) { c.fadeOutDuraion += 1; }},
    };
    for (auto const& [field, change] : changes)
    {
        ClipTiming other(t);
        change(other);
        // Compared from both sides, so that the answer cannot depend on which of the two timings
        // is asked.
        EXPECT_FALSE(other.sameTiming(t)) << field;
        EXPECT_FALSE(t.sameTiming(other)) << field;
    }
}

// Compares the whole body, so a key that is added, dropped or moved fails the test. A list is
// written as its size and then items numbered from 1: the two effects appear as "[2", "(1" and
// "(2". The overlay was not set and therefore shows as "#0".
TEST(TimelineRecords, ClipListsItsKeysInArchiveOrderWithoutTheRange)
{
    SmallDocument graph;
    Recording const tokens = SerializeTest::writeArchive(&graph.video);

    ClipParts const& p = graph.parts;
    EXPECT_EQ(SerializeTest::describeBody(tokens, "Timeline::Clip"),
        (Texts{"{Timeline::Clip", "timeline:", ref(&graph.document), "type:", "1", "name:", "\"beach.mp4\"",
            "preview:", "image:null", "overlay:", "#0", "file:", ref(&p.file), "volume:", "80", "transition:",
            ref(&p.transition), "broken:", "0", "unlimitedDuration:", "0", "sourceDuration:", "12000", "effects:",
            "[2", "(1", "Data:", ref(&p.blur), ")", "(2", "Data:", ref(&p.sepia), ")", "]", "pathOriginal:",
            "\"/media/beach.mp4\"", "pathStabilized:", "null", "rhythm:", ref(&p.rhythm), "}"}));
    // The range is a run-time link: not even its record is reached.
    Texts const bodies = SerializeTest::topLevel(tokens);
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "Range"), 0);
}

// The offset is negative, so the test also shows that the sign is written.
TEST(TimelineRecords, LinkListsMasterThenOffset)
{
    Clip master;
    Link const link(&master, -250);
    Recording const tokens = SerializeTest::writeArchive(&link);
    EXPECT_EQ(SerializeTest::describeBody(tokens, "Timeline::Link"),
        (Texts{"{Timeline::Link", "master:", ref(&master), "offset:", "-250", "}"}));
}

TEST(TimelineRecords, DocumentListsVideoAudioClipsLinksAndNoComposition)
{
    SmallDocument graph;
    Recording const tokens = SerializeTest::writeArchive(&graph.document);

    // The clips map is ordered by address, so the expected items are put in address order too,
    // without relying on which clip happens to come first.
    Clip const* const first = std::min<Clip const*>(&graph.video, &graph.sound);
    Clip const* const second = std::max<Clip const*>(&graph.video, &graph.sound);
    Texts expected = {"{Timeline::Object", "BaseOfObject:", "{Video", "width:", "1280", "height:", "720",
        "frameRateN:", "25", "frameRateD:", "1", "aspectX:", "16", "aspectY:", "9", "resizeMode:", "0", "}",
        "BaseOfObject:", "{Audio", "channelLayout:", "4", "sampleRate:", "48000", "sampleFormat:", "1", "}", "clips:",
        "[2"};
    // Map entries are items in key order, counted from 1.
    int item = 0;
    for (Clip const* clip : {first, second})
    {
        // Each entry has its number, the clip as a reference under Key, and the timing written out
        // in full under Value. The first clip gives "(1", the second "(2".
        expected.insert(expected.end(), {"(" + std::to_string(++item), "Key:", ref(clip), "Value:"});
        Texts const value = timingTexts(graph.document.clips.at(clip));
        expected.insert(expected.end(), value.begin(), value.end());
        expected.push_back(")");
    }
    expected.insert(expected.end(), {"]", "links:", "[1", "(1", "Key:", ref(&graph.sound), "Value:",
        "{Timeline::Link", "master:", ref(&graph.video), "offset:", "0", "}", ")", "]", "}"});
    EXPECT_EQ(SerializeTest::describeBody(tokens, "Timeline::Object"), expected);

    Texts const bodies = SerializeTest::topLevel(tokens);
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "Composition::Object"), 0)
        << "the composition is never stored";
    // Each clip is named twice, once in the clips and once in the link, but its body is written
    // once.
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "Timeline::Clip"), 2);
}

// The log differs from the archive: it also shows the run-time composition. The test checks the
// order of a few marks and leaves the text between them open.
TEST(TimelineRecords, LogDumpsShowTheCompositionAfterTheFormats)
{
    SmallDocument graph;
    std::ostringstream dump;
    Serialize::ILogger::fullDump(dump, &graph.document);
    std::string const text = dump.str();

    // References print as tags; the composition's body follows the document's.
    std::vector<std::string> const inOrder = {"<Video", "/<Video>", "<Audio", "/<Audio>", " composition: #",
        " clips: ", " links: ", "/<Timeline::Object>",
        "<Composition::Object oid=" + std::to_string(graph.composition.GetObjectId().value()) + ">"};
    // Each search starts behind the previous match. A mark that occurs only earlier in the text is
    // therefore not found, which is what makes this a test of order.
    std::size_t previous = 0;
    for (std::string const& part : inOrder)
    {
        std::size_t const at = text.find(part, previous);
        ASSERT_NE(at, std::string::npos) << "no " << part << " after position " << previous << " in " << text;
        previous = at + part.size();
    }
    std::size_t const composition = text.find(" composition: #");
    // The mark " composition: #" has 15 characters, and "NULL" makes 19. The comparison shows that
    // the reference carries an id and was not printed as empty.
    EXPECT_NE(text.substr(composition, 19), " composition: #NULL") << text;

    std::ostringstream timingDump;
    Serialize::ILogger::fullDump(timingDump, &graph.document.clips.at(&graph.video));
    EXPECT_NE(timingDump.str().find(" transitionDuration: 1000 fadeInDuraion: 500 fadeOutDuraion: 700 "),
        std::string::npos)
        << timingDump.str();

    std::ostringstream clipDump;
    Serialize::ILogger::fullDump(clipDump, &graph.video);
    EXPECT_NE(clipDump.str().find(" volume: 80 transition: "), std::string::npos) << clipDump.str();
    // A dump goes on with the bodies of the records it refers to, and those may have a range of
    // their own. So the text is cut at the end tag of the clip before searching it.
    std::string const clipBody = clipDump.str().substr(0, clipDump.str().find("/<Timeline::Clip>"));
    EXPECT_EQ(clipBody.find(" range: "), std::string::npos) << clipDump.str();
}

// Goes through real XML text and checks the values and also the shape of the graph: references
// that led to one record before must lead to one record afterwards.
TEST(TimelineRecords, XmlRoundTripKeepsTheDocument)
{
    SmallDocument graph;
    QByteArray const xml = SerializeTest::writeXml(&graph.document);

    Serialize::ObjectStorage storage;
    ReadDocument const read(SerializeTest::readXml(xml, storage));
    Timeline::Object const* const document = read.get();
    ASSERT_NE(document, nullptr);
    EXPECT_NE(document, &graph.document);
    // The composition was set on the original but is not stored, so the document that was read has
    // none.
    EXPECT_EQ(document->composition, nullptr);
    EXPECT_EQ(document->width, 1280);
    EXPECT_EQ(document->height, 720);
    EXPECT_EQ(document->frameRateN, 25);
    EXPECT_EQ(document->frameRateD, 1);
    EXPECT_EQ(document->aspectX, 16);
    EXPECT_EQ(document->aspectY, 9);
    EXPECT_EQ(document->channelLayout, 4);
    EXPECT_EQ(document->sampleRate, 48000);

    ASSERT_EQ(document->clips.size(), 2u);
    Clip const* const video = read.clipOfType(Clip::VideoClip);
    Clip const* const sound = read.clipOfType(Clip::AudioClip);
    ASSERT_NE(video, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(document->clips.at(video).sameTiming(graph.document.clips.at(&graph.video)));
    EXPECT_TRUE(document->clips.at(sound).sameTiming(graph.document.clips.at(&graph.sound)));
    ASSERT_EQ(document->links.size(), 1u);
    ASSERT_NE(document->linkOf(sound), nullptr);
    // Compared as pointers: the master of the link has to be the very clip that is a key of the
    // clips map, not a second copy of it.
    EXPECT_EQ(document->linkOf(sound)->master, video);
    EXPECT_EQ(document->linkOf(sound)->offset, 0);

    EXPECT_EQ(video->timeline, document);
    ASSERT_NE(video->name, nullptr);
    EXPECT_EQ(*video->name, QString("beach.mp4"));
    ASSERT_NE(video->pathOriginal, nullptr);
    EXPECT_EQ(*video->pathOriginal, QString("/media/beach.mp4"));
    EXPECT_EQ(video->pathStabilized, nullptr);
    EXPECT_EQ(video->volume, 80);
    EXPECT_FALSE(video->broken);
    EXPECT_FALSE(video->unlimitedDuration);
    EXPECT_EQ(video->sourceDuration, 12000);
    EXPECT_EQ(video->range, nullptr);
    ASSERT_NE(video->file, nullptr);
    EXPECT_EQ(video->file, sound->file) << "a shared file stays shared";
    EXPECT_EQ(video->file->length, 12000);
    ASSERT_NE(video->transition, nullptr);
    EXPECT_EQ(video->transition->id, 3u);
    EXPECT_EQ(video->transition->tag, "crossfade");
    ASSERT_NE(video->rhythm, nullptr);
    EXPECT_EQ(video->rhythm->interval, 500);
    EXPECT_EQ(video->rhythm->beats, graph.parts.rhythm.beats);
    ASSERT_EQ(video->effects.size(), 2u);
    EXPECT_EQ(video->effects[0]->tag, "blur");
    EXPECT_EQ(video->effects[1]->tag, "sepia");

    EXPECT_EQ(sound->timeline, document);
    EXPECT_TRUE(sound->broken);
    EXPECT_TRUE(sound->unlimitedDuration);
    // The sound never set its volume, so the default of 100 must come back.
    EXPECT_EQ(sound->volume, 100);
    EXPECT_TRUE(sound->effects.empty());
}

// Every reference must name a record of its field's type; another type fails the whole read.
TEST(TimelineRecords, ReferenceOfAnotherTypeFailsTheRead)
{
    // Each case names the token to overwrite and picks the record whose id goes into it. The
    // target is a function of the graph because every case builds a new graph with new ids.
    struct Case
    {
        char const* body;
        char const* field;
        Serialize::ISerializable const* (*target)(SmallDocument const&);
    };
    using G = SmallDocument const&;
    Case const cases[] = {
        {"Timeline::Clip", "file", [](G g) -> Serialize::ISerializable const* { return &g.document; }},
        {"Timeline::Clip", "file", [](G g) -> Serialize::ISerializable const* { return &g.parts.transition; }},
        {"Timeline::Clip", "timeline", [](G g) -> Serialize::ISerializable const* { return &g.parts.file; }},
        {"Timeline::Clip", "overlay", [](G g) -> Serialize::ISerializable const* { return &g.parts.rhythm; }},
        {"Timeline::Clip", "transition", [](G g) -> Serialize::ISerializable const* { return &g.parts.blur; }},
        {"Timeline::Clip", "rhythm", [](G g) -> Serialize::ISerializable const* { return &g.parts.transition; }},
        // The first effect of the first clip body.
        {"Timeline::Clip", "Data", [](G g) -> Serialize::ISerializable const* { return &g.parts.transition; }},
        {"Timeline::Link", "master", [](G g) -> Serialize::ISerializable const* { return &g.document; }},
        {"Timeline::Object", "Key", [](G g) -> Serialize::ISerializable const* { return &g.parts.file; }},
    };

    {
        // The document as written reads back.
        SmallDocument graph;
        // Sets up both clips as the cases below do, but alters no token. A failure there can then
        // be put down to the altered reference and not to the graph.
        graph.sound.effects = graph.video.effects;
        graph.sound.overlay = graph.video.overlay = &graph.parts.overlay;
        Serialize::ObjectStorage storage;
        ReadDocument const read(SerializeTest::readArchive(SerializeTest::writeArchive(&graph.document), storage));
        ASSERT_NE(read.get(), nullptr);
    }
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.body) + " " + c.field);
        SmallDocument graph;
        // Both clips point to everything, so that whichever body comes first has each field.
        graph.sound.effects = graph.video.effects;
        graph.sound.transition = graph.video.transition;
        graph.sound.rhythm = graph.video.rhythm;
        graph.sound.overlay = graph.video.overlay = &graph.parts.overlay;
        Recording tokens = SerializeTest::writeArchive(&graph.document);
        // The target is itself part of the archived graph, so its id can be resolved and only its
        // type is wrong. The blur effect in the transition field is one example.
        fieldIn(tokens, c.body, c.field).natural = c.target(graph)->GetObjectId().value();

        Serialize::ObjectStorage storage;
        EXPECT_THROW(SerializeTest::readArchive(tokens, storage), std::bad_cast);
    }
}

// The timings and links of a document move as its maps grow, so an archive may not refer to
// them: a reference that names one reads as none, whichever entry it names.
TEST(TimelineRecords, AReferenceToATimingOrLinkReadsAsNone)
{
    using G = SmallDocument const&;
    // Two timings and one link, because the rule must hold for the first entry of a map as well as
    // for later ones.
    Serialize::ISerializable const* (*const targets[])(G) = {
        [](G g) -> Serialize::ISerializable const* { return &g.document.clips.at(&g.video); },
        [](G g) -> Serialize::ISerializable const* { return &g.document.clips.at(&g.sound); },
        [](G g) -> Serialize::ISerializable const* { return &g.document.links.at(&g.sound); },
    };
    for (auto const target : targets)
    {
        SmallDocument graph;
        Recording tokens = SerializeTest::writeArchive(&graph.document);
        fieldIn(tokens, "Timeline::Link", "master").natural = target(graph)->GetObjectId().value();

        Serialize::ObjectStorage storage;
        ReadDocument const read(SerializeTest::readArchive(tokens, storage));
        ASSERT_NE(read.get(), nullptr);
        EXPECT_EQ(read.get()->clips.size(), 2u);
        ASSERT_EQ(read.get()->links.size(), 1u);
        // The entry of the link survives under its slave; what is lost is the master. Code that
        // works on a document just read must therefore expect a link without a master.
        EXPECT_EQ(read.get()->links.begin()->second.master, nullptr);
    }
}

TEST(TimelineRecords, AClipListedTwiceKeepsTheLaterTiming)
{
    Clip clips[2];
    Timeline::Object document;
    document.clips[&clips[0]] = timing(16, 100, 1000);
    document.clips[&clips[1]] = timing(96, 200, 2000);
    // A value that the first timing lacks. It shows that the later timing replaces the earlier one
    // as a whole.
    document.clips[&clips[1]].fadeOutDuraion = 300;
    // The second clip stays reachable, so the read leaves nothing behind.
    document.links[&clips[0]] = Link(&clips[1], 5);
    // Keys are counted from 0 through the whole recording. The clips come before the links, so
    // keys 0 and 1 belong to the two clips and the key of the link follows them.
    Recording tokens = SerializeTest::writeArchive(&document);
    // The second item of "clips" names the first clip again.
    SerializeTest::valueOf(tokens, "Key", 1).natural = SerializeTest::valueOf(tokens, "Key", 0).natural;

    Serialize::ObjectStorage storage;
    ReadDocument const read(SerializeTest::readArchive(tokens, storage));
    ASSERT_NE(read.get(), nullptr);
    ASSERT_EQ(read.get()->clips.size(), 1u);
    ClipTiming const& kept = read.get()->clips.begin()->second;
    EXPECT_EQ(kept.track, 96);
    EXPECT_EQ(kept.timestamp, 200);
    EXPECT_EQ(kept.duration, 2000);
    EXPECT_EQ(kept.fadeOutDuraion, 300);
    // The remaining key is the clip that also has the link, which is the first one, although the
    // timing kept is the one written for the second.
    EXPECT_EQ(read.get()->clips.begin()->first, read.get()->links.begin()->first);
}

// Pins the archive names and the defaults of new records. Changing a default alters what code gets
// when it creates a record and sets nothing, so it should fail here first.
TEST(TimelineRecords, FactoryMakesDefaultRecordsByArchiveName)
{
    Serialize::ObjectFactory const factory;
    std::unique_ptr<Serialize::ISerializable> const documentRecord(factory.CreateObject("Timeline::Object"));
    auto const* const document = dynamic_cast<Timeline::Object const*>(documentRecord.get());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetNameInArchive(), "Timeline::Object");
    EXPECT_EQ(document->composition, nullptr);
    EXPECT_TRUE(document->clips.empty());
    EXPECT_TRUE(document->links.empty());
    EXPECT_EQ(document->width, 1024);
    EXPECT_EQ(document->height, 768);
    // 30000 over 1001 is about 29.97 frames per second. The rate is kept as a fraction because it
    // has no exact decimal form.
    EXPECT_EQ(document->frameRateN, 30000);
    EXPECT_EQ(document->frameRateD, 1001);
    EXPECT_EQ(document->aspectX, 1);
    EXPECT_EQ(document->aspectY, 1);
    EXPECT_EQ(document->resizeMode, 0);
    EXPECT_EQ(document->channelLayout, 2);
    EXPECT_EQ(document->sampleRate, 44100);
    EXPECT_EQ(document->sampleFormat, 1);

    std::unique_ptr<Serialize::ISerializable> const clipRecord(factory.CreateObject("Timeline::Clip"));
    auto const* const clip = dynamic_cast<Clip const*>(clipRecord.get());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetNameInArchive(), "Timeline::Clip");
    EXPECT_EQ(clip->volume, 100);
    EXPECT_EQ(clip->type, 0);
    EXPECT_EQ(clip->timeline, nullptr);
    EXPECT_FALSE(clip->broken);
    EXPECT_TRUE(clip->effects.empty());

    std::unique_ptr<Serialize::ISerializable> const timingRecord(factory.CreateObject("Timeline::ClipTiming"));
    auto const* const newTiming = dynamic_cast<ClipTiming const*>(timingRecord.get());
    ASSERT_NE(newTiming, nullptr);
    EXPECT_TRUE(newTiming->sameTiming(ClipTiming()));
    EXPECT_EQ(newTiming->duration, 0);

    std::unique_ptr<Serialize::ISerializable> const linkRecord(factory.CreateObject("Timeline::Link"));
    auto const* const link = dynamic_cast<Link const*>(linkRecord.get());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->master, nullptr);
    EXPECT_EQ(link->offset, 0);

    // The least length of a clip is what the limits in the split tests rest on: offsets of 10 are
    // allowed there and offsets of 9 refused.
    EXPECT_EQ(Clip::MIN_DURATION, 10);
    EXPECT_EQ(Clip::DEFAULT_TRANSITION_DURATION, 2000);
    EXPECT_EQ(Clip::DEFAULT_OVERLAY_CLIP_DURATION, 10000);
}

// Copying is shallow: the maps are new, but their clip pointers lead to the same clips, so a copy
// must not outlive them. A constructed copy gets a new id, whereas an assigned document keeps the
// id it had.
TEST(TimelineRecords, CopiesShareTheClipsAndTakeNewIds)
{
    SmallDocument graph;
    Timeline::Object const copy(graph.document);
    EXPECT_NE(copy.GetObjectId(), graph.document.GetObjectId());
    EXPECT_EQ(copy.composition, &graph.composition);
    EXPECT_EQ(copy.width, 1280);
    EXPECT_EQ(copy.sampleRate, 48000);
    ASSERT_EQ(copy.clips.size(), 2u);
    EXPECT_TRUE(copy.clips.at(&graph.video).sameTiming(graph.document.clips.at(&graph.video)));
    ASSERT_NE(copy.linkOf(&graph.sound), nullptr);
    EXPECT_EQ(copy.linkOf(&graph.sound)->master, &graph.video);

    Timeline::Object target;
    Serialize::ObjectId const targetId = target.GetObjectId();
    target = graph.document;
    EXPECT_EQ(target.GetObjectId(), targetId);
    EXPECT_EQ(target.composition, &graph.composition);
    EXPECT_EQ(target.height, 720);
    EXPECT_EQ(target.clips.size(), 2u);
    EXPECT_EQ(target.links.size(), 1u);

    // A copied clip likewise shares its transition, range and name with the original. The deep
    // copies that a cut needs are made by singleSplit.
    Clip clipCopy(graph.video);
    EXPECT_NE(clipCopy.GetObjectId(), graph.video.GetObjectId());
    EXPECT_EQ(clipCopy.transition, &graph.parts.transition);
    EXPECT_EQ(clipCopy.range, &graph.range);
    EXPECT_EQ(clipCopy.name, &graph.parts.name);
    clipCopy.effects.pop_front();
    EXPECT_EQ(graph.video.effects.size(), 2u) << "the effect list is the copy's own";
}

// What the owner's swap of every edit does: the contents trade places, the ids stay, and the
// clip entries keep their nodes, so that nothing is copied.
TEST(TimelineRecords, SwapTradesTheContentsAndKeepsTheIds)
{
    SmallDocument graph;
    Timeline::Object other;
    other.width = 640;
    other.channelLayout = 1;
    Serialize::ObjectId const documentId = graph.document.GetObjectId();
    Serialize::ObjectId const otherId = other.GetObjectId();
    // The address of a stored timing, taken before the swap. Finding the same address in the other
    // document afterwards shows that the entry moved over without being copied.
    ClipTiming const* const node = &graph.document.clips.at(&graph.video);

    using std::swap;
    // The unqualified call lets an overload that belongs to the type be chosen ahead of std::swap.
    swap(graph.document, other);
    EXPECT_EQ(graph.document.GetObjectId(), documentId);
    EXPECT_EQ(other.GetObjectId(), otherId);
    EXPECT_TRUE(graph.document.clips.empty());
    EXPECT_TRUE(graph.document.links.empty());
    EXPECT_EQ(graph.document.composition, nullptr);
    EXPECT_EQ(graph.document.width, 640);
    EXPECT_EQ(graph.document.channelLayout, 1);
    EXPECT_EQ(other.composition, &graph.composition);
    EXPECT_EQ(other.width, 1280);
    EXPECT_EQ(other.sampleRate, 48000);
    ASSERT_EQ(other.clips.size(), 2u);
    EXPECT_EQ(&other.clips.at(&graph.video), node);
    ASSERT_NE(other.linkOf(&graph.sound), nullptr);
    EXPECT_EQ(other.linkOf(&graph.sound)->master, &graph.video);
}

// Queries and edits of a document

// Clips at ascending addresses, so that pointer order is index order.
class DocumentTest : public testing::Test
{
protected:
    // Replaces any timing the clip already had, so fields set earlier return to their defaults.
    // The result is the stored timing itself, on which a test can then set transitions and fades.
    ClipTiming& place(int index, int track, long long timestamp, long long duration)
    {
        ClipTiming& placed = document.clips[&clips[index]];
        placed = timing(track, timestamp, duration);
        return placed;
    }

    // Needs neither clip to be placed, so tests can link clips that the document does not hold or
    // has yet to get.
    void link(int slave, int master, long long offset = 0)
    {
        document.links[&clips[slave]] = Link(&clips[master], offset);
    }

    Clip const* clip(int index) const
    {
        return &clips[index];
    }

    Clip clips[8];
    Timeline::Object document;
};

TEST_F(DocumentTest, TrackTimingKeysTheTrackByStartInPointerOrder)
{
    // Placed out of order on purpose. The list must sort by start, and of the two clips that start
    // at 1000 the one with the lower address comes first. The clip on track 16 stays out.
    place(2, 96, 0, 500);
    place(1, 96, 1000, 500);
    place(0, 96, 1000, 700);
    place(3, 16, 1000, 500);

    Timeline::Object::TrackList const list = document.trackTiming(96);
    std::vector<std::pair<long long, Clip const*>> const entries(list.begin(), list.end());
    EXPECT_EQ(entries, (std::vector<std::pair<long long, Clip const*>>{{0, clip(2)}, {1000, clip(0)}, {1000, clip(1)}}));
    EXPECT_TRUE(document.trackTiming(32).empty());
}

// The length of a track is the latest end among the clips with the latest start. Here the clip
// from 0 runs until 20000 but does not count; the two that start at 10000 end at 13000 and 15000,
// so the answer is 15000. An empty track gives 0.
TEST_F(DocumentTest, TrackDurationIsJudgedByTheClipsThatStartLast)
{
    EXPECT_EQ(document.trackDuration(document.trackTiming(96)), 0);

    place(0, 96, 0, 20000);
    place(1, 96, 10000, 3000);
    place(2, 96, 10000, 5000);
    EXPECT_EQ(document.trackDuration(document.trackTiming(96)), 15000);

    place(3, 16, 2000, 700);
    EXPECT_EQ(document.trackDuration(document.trackTiming(16)), 2700);
}

// A clip covers its start but not its end. The first clip runs from 1000 to 3000, so it is found
// at 2999 and gone at 3000, and the third never shows because it is on another track.
TEST_F(DocumentTest, ClipsAtIsHalfOpen)
{
    place(0, 16, 1000, 2000);
    place(1, 16, 2500, 1000);
    place(2, 96, 1000, 2000);

    struct Case
    {
        long long time;
        std::set<Clip const*> covering;
    };
    Case const cases[] = {
        {999, {}},
        {1000, {clip(0)}},
        {2500, {clip(0), clip(1)}},
        {2999, {clip(0), clip(1)}},
        {3000, {clip(1)}},
        {3500, {}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(document.clipsAt(16, c.time), c.covering) << "at " << c.time;
}

// The offset counts from the start of the clip, and both pieces need at least 10. A clip of 100
// can thus be cut from 10 to 90. A transition of 30 at its end has to stay whole behind the second
// piece's 10, which lowers the upper limit to 100 - 30 - 10 = 60.
TEST_F(DocumentTest, CanSplitKeepsBothPiecesAndStaysOutOfTransitions)
{
    ClipTiming& music = place(0, 96, 1000, 100);
    struct Case
    {
        long long transition;
        long long offset;
        bool allowed;
    };
    Case const cases[] = {
        {0, 9, false},
        {0, 10, true},
        {0, 50, true},
        {0, 90, true},
        {0, 91, false},
        {0, -10, false},
        {30, 60, true},
        {30, 61, false},
        {30, 10, true},
    };
    for (Case const& c : cases)
    {
        music.transitionDuration = c.transition;
        EXPECT_EQ(document.canSplit(clip(0), c.offset), c.allowed)
            << "offset " << c.offset << " with a transition of " << c.transition;
    }
    EXPECT_FALSE(document.canSplit(clip(7), 50)) << "a clip the document does not hold";
}

// The cut range is where canSplit allows a cut, as times from the document's start.
TEST_F(DocumentTest, CutRangeIsWhereCanSplitAllowsACut)
{
    // The first clip ends at 7000 and overlaps the second by 2000. The second can be cut from 5000
    // + 2000 + 10 = 7010 to 15000 - 10 = 14990, the first from 10 to 7000 - 2000 - 10 = 4990. A
    // clip of 15 cannot give two pieces of 10.
    place(0, 16, 0, 7000).transitionDuration = 2000;
    place(1, 16, 5000, 10000);
    place(2, 16, 15000, 15);

    EXPECT_EQ(document.cutRange(clip(1)), std::make_optional(std::make_pair(7010LL, 14990LL)));
    EXPECT_EQ(document.cutRange(clip(0)), std::make_optional(std::make_pair(10LL, 4990LL)));
    EXPECT_EQ(document.cutRange(clip(2)), std::nullopt) << "too short to cut";
    EXPECT_EQ(document.cutRange(clip(7)), std::nullopt) << "a clip the document does not hold";
}

TEST_F(DocumentTest, CanSplitOnTheVideoTrackStaysOutOfTheTransitionIntoTheClip)
{
    place(0, 16, 0, 7000).transitionDuration = 2000;
    place(1, 16, 5000, 10000);

    struct Case
    {
        long long offset;
        bool allowed;
    };
    // The overlap from 5000 to 7000 takes up the first 2000 of the second clip, so its lowest
    // offset is 2000 + 10 = 2010. It has no transition of its own, which leaves 10000 - 10 = 9990
    // as the highest.
    Case const cases[] = {{10, false}, {2009, false}, {2010, true}, {9990, true}, {9991, false}};
    for (Case const& c : cases)
        EXPECT_EQ(document.canSplit(clip(1), c.offset), c.allowed) << "offset " << c.offset;

    // The first clip of the track has only itself at its start.
    EXPECT_TRUE(document.canSplit(clip(0), 10));
    EXPECT_TRUE(document.canSplit(clip(0), 4990));
    EXPECT_FALSE(document.canSplit(clip(0), 4991));

    // Elsewhere an overlap at the clip's start does not matter.
    place(2, 96, 0, 7000);
    place(3, 96, 5000, 10000);
    EXPECT_TRUE(document.canSplit(clip(3), 10));
}

// The speed is applied to the full source length kept in the clip: 10000 / 2 = 5000. The source
// position and the duration shrink by the same factor, so 1001 becomes 500.5 and then 501, and
// 4001 becomes 2001. The start, the transition and the fades stay as they are.
TEST_F(DocumentTest, SetClipSpeedRescalesTheSourceTimesRoundingHalfUp)
{
    clips[0].sourceDuration = 10000;
    ClipTiming& t = place(0, 16, 3000, 4001);
    t.sourceDuration = 10000;
    t.sourcePosition = 1001;
    t.transitionDuration = 600;
    t.fadeInDuraion = 100;
    t.fadeOutDuraion = 200;

    document.setClipSpeed(clip(0), 2.0);
    EXPECT_EQ(t.sourceDuration, 5000);
    EXPECT_EQ(t.sourcePosition, 501);
    EXPECT_EQ(t.duration, 2001);
    EXPECT_EQ(t.timestamp, 3000);
    EXPECT_EQ(t.transitionDuration, 600);
    EXPECT_EQ(t.fadeInDuraion, 100);
    EXPECT_EQ(t.fadeOutDuraion, 200);
    EXPECT_EQ(clips[0].sourceDuration, 10000);

    // Speed 1 restores the source length exactly, since it is worked out from the clip. The other
    // two values are scaled from their rounded state: 501 becomes 1002 and not 1001 again, and
    // 2001 becomes 4002.
    document.setClipSpeed(clip(0), 1.0);
    EXPECT_EQ(t.sourceDuration, 10000);
    EXPECT_EQ(t.sourcePosition, 1002);
    EXPECT_EQ(t.duration, 4002);
}

// Zero, negative and NaN speeds change nothing, and neither does a source length of 0 in the
// timing or in the clip, as no ratio can be formed from it.
TEST_F(DocumentTest, SetClipSpeedLeavesImpossibleSpeedsAlone)
{
    clips[0].sourceDuration = 10000;
    ClipTiming& t = place(0, 16, 0, 4000);
    t.sourceDuration = 10000;
    t.sourcePosition = 1000;
    ClipTiming const before = t;

    for (double speed : {0.0, -1.0, std::nan(""), -std::numeric_limits<double>::infinity()})
    {
        document.setClipSpeed(clip(0), speed);
        EXPECT_TRUE(t.sameTiming(before)) << "speed " << speed;
    }

    t.sourceDuration = 0;
    document.setClipSpeed(clip(0), 2.0);
    EXPECT_EQ(t.duration, 4000) << "a timing without source length";
    EXPECT_EQ(t.sourcePosition, 1000);

    // Puts the timing back to its first state, so that the comparison with the saved copy is valid
    // for the case in which the clip has no source length.
    t.sourceDuration = 10000;
    clips[0].sourceDuration = 0;
    document.setClipSpeed(clip(0), 2.0);
    EXPECT_TRUE(t.sameTiming(before)) << "a clip without source length";

    document.setClipSpeed(clip(5), 2.0);
    // Asking for an unknown clip must not add an entry for it, as indexing a map with its key
    // would do.
    EXPECT_EQ(document.clips.size(), 1u) << "a clip the document does not hold";
}

TEST_F(DocumentTest, ClipHeapIsBreadthFirstWithSlavesInPointerOrder)
{
    // The video clip's slaves (its sound and an overlay) lie above the overlay's own sound,
    // so a heap sorted by address would put the overlay's sound first.
    Clip const* const overlay = clip(0);
    Clip const* const overlaySound = clip(1);
    Clip const* const video = clip(2);
    Clip const* const videoSound = clip(3);
    place(2, 16, 0, 5000);
    place(3, 48, 0, 5000);
    place(0, 32, 1000, 2000);
    place(1, 48, 1000, 2000);
    link(3, 2);
    link(0, 2, 1000);
    link(1, 0);

    // Level by level: first the video, then its slaves 0 and 3 in address order, then clip 1, the
    // slave of the overlay.
    EXPECT_EQ(document.clipHeap(video), (std::deque<Clip const*>{video, overlay, videoSound, overlaySound}));
    EXPECT_EQ(document.clipHeap(overlay), (std::deque<Clip const*>{overlay, overlaySound}));
    EXPECT_EQ(document.clipHeap(videoSound), std::deque<Clip const*>{videoSound}) << "links lead only to slaves";
}

// A document from outside may link in circles; the heap still ends and lists each clip once.
TEST_F(DocumentTest, ClipHeapEndsOnLinkCycles)
{
    // Clip 0 has master 1, clip 1 has master 2 and clip 2 has master 0. Walking from master to
    // slaves, clip 0 leads to 2, 2 leads to 1, and 1 leads back to 0, which is already listed.
    // Clip 3 is its own master and is listed once.
    place(0, 48, 0, 100);
    place(1, 48, 0, 100);
    place(2, 48, 0, 100);
    link(0, 1);
    link(1, 2);
    link(2, 0);
    link(3, 3);
    EXPECT_EQ(document.clipHeap(clip(0)), (std::deque<Clip const*>{clip(0), clip(2), clip(1)}));
    EXPECT_EQ(document.clipHeap(clip(3)), std::deque<Clip const*>{clip(3)});
}

// Only the timing goes. Links to and from the removed clip stay, so a link can name a master that
// has no timing, and callers who remove a clip have to deal with its links themselves.
TEST_F(DocumentTest, RemoveClipLeavesTheLinks)
{
    place(0, 16, 0, 5000);
    place(1, 48, 0, 5000);
    place(2, 32, 0, 1000);
    link(1, 0);
    link(2, 0);
    link(0, 2);

    document.removeClip(clip(0));
    EXPECT_EQ(document.clips.count(clip(0)), 0u);
    EXPECT_EQ(document.clips.size(), 2u);
    EXPECT_EQ(document.links.size(), 3u);
    EXPECT_EQ(document.timingOf(clip(0)), nullptr);
    ASSERT_NE(document.linkOf(clip(1)), nullptr);
    EXPECT_EQ(document.linkOf(clip(1))->master, clip(0));
}

// Effects are matched by address, and the others keep their order. An effect that is not in the
// list, or a null one, leaves the list unchanged.
TEST(TimelineClip, RemoveEffectRemovesEveryOccurrence)
{
    Effect::Object first;
    Effect::Object second;
    Effect::Object third;
    Effect::Object absent;
    Clip clip;
    clip.effects = {&first, &second, &third, &second};

    clip.removeEffect(&second);
    EXPECT_EQ(clip.effects, (std::deque<Effect::Object const*>{&first, &third}));
    clip.removeEffect(&absent);
    EXPECT_EQ(clip.effects, (std::deque<Effect::Object const*>{&first, &third}));
    clip.removeEffect(nullptr);
    EXPECT_EQ(clip.effects.size(), 2u);
}

// Repairing a document from outside

TEST_F(DocumentTest, RepairDropsNullClipsAndClampsNegativeLengths)
{
    document.clips[nullptr] = timing(16, 0, 100);
    // Negative lengths become 0 and the clip stays in the document, so later code may meet a clip
    // of length 0. The source position and the healthy clip must come through untouched.
    ClipTiming& broken = place(0, 16, 0, -500);
    broken.transitionDuration = -1;
    broken.fadeInDuraion = -2;
    broken.fadeOutDuraion = -3;
    broken.sourcePosition = 40;
    ClipTiming& fine = place(1, 96, 100, 400);
    fine.fadeInDuraion = 50;

    Timeline::repairDocument(document);

    EXPECT_EQ(document.clips.count(nullptr), 0u);
    ASSERT_EQ(document.clips.size(), 2u);
    ClipTiming const& repaired = document.clips.at(clip(0));
    EXPECT_EQ(repaired.duration, 0);
    EXPECT_EQ(repaired.transitionDuration, 0);
    EXPECT_EQ(repaired.fadeInDuraion, 0);
    EXPECT_EQ(repaired.fadeOutDuraion, 0);
    EXPECT_EQ(repaired.sourcePosition, 40);
    EXPECT_EQ(document.clips.at(clip(1)).duration, 400);
    EXPECT_EQ(document.clips.at(clip(1)).fadeInDuraion, 50);
}

TEST_F(DocumentTest, RepairKeepsOnlyLinksThatEnd)
{
    // A clip that is never placed. It serves as a master and as a slave that the document does not
    // know.
    Clip missing;
    place(0, 16, 0, 5000);  // video
    place(1, 48, 0, 5000);  // its sound
    place(2, 32, 500, 900); // overlay on the video
    place(3, 48, 500, 900); // the overlay's sound
    place(4, 80, 200, 300); // title
    place(5, 96, 0, 100);   // music
    place(6, 64, 0, 100);   // attached audio
    place(7, 32, 0, 100);   // a second overlay

    struct Case
    {
        char const* what;
        Clip const* slave;
        Clip const* master;
        bool kept;
    };
    // In the links that are kept, a sound leads to a video or an overlay, or an overlay leads to a
    // video. The others fail because an end is missing, because the slave is on the video or music
    // track, or because the master is a sound, a title or, for an overlay, another overlay.
    Case const cases[] = {
        {"sound of the video", clip(1), clip(0), true},
        {"overlay on the video", clip(2), clip(0), true},
        {"sound of the overlay", clip(3), clip(2), true},
        {"master not in the document", clip(6), &missing, false},
        {"no master", clip(6), nullptr, false},
        {"a link from the video track", clip(0), clip(2), false},
        {"a link from the music track", clip(5), clip(0), false},
        {"a master on the sound track", clip(6), clip(1), false},
        {"a master among the titles", clip(6), clip(4), false},
        {"an overlay on an overlay", clip(7), clip(2), false},
        {"a slave not in the document", &missing, clip(0), false},
        {"a null slave", nullptr, clip(0), false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy without links, so one link is judged by itself and no
        // result carries over to the next case.
        Timeline::Object repaired = document;
        repaired.links[c.slave] = Link(c.master, 100);
        Timeline::repairDocument(repaired);
        EXPECT_EQ(repaired.links.count(c.slave), c.kept ? 1u : 0u);
        if (c.kept)
        {
            EXPECT_EQ(repaired.links.at(c.slave).master, c.master);
            EXPECT_EQ(repaired.links.at(c.slave).offset, 100);
        }
    }
}

TEST_F(DocumentTest, RepairBreaksSelfLinksAndCycles)
{
    // Holds a circle of two, a circle of three and a clip linked to itself. The last clip gets its
    // timing after its link, which makes no difference because the repair runs once everything is
    // in place.
    place(0, 32, 0, 100);
    place(1, 32, 0, 100);
    place(2, 48, 0, 100);
    place(3, 64, 0, 100);
    place(4, 80, 0, 100);
    link(0, 1);
    link(1, 0);
    link(2, 3);
    link(3, 4);
    link(4, 2);
    link(5, 5);
    place(5, 32, 0, 100);

    Timeline::repairDocument(document);

    EXPECT_TRUE(document.links.empty());
    // Whatever links survive a repair, following masters ends within the number of clips.
    for (auto const& entry : document.clips)
    {
        Clip const* current = entry.first;
        std::size_t steps = 0;
        // The bound keeps the walk from running for ever if a circle is left. With six clips it
        // would stop at step 7, and the check after the loop would then fail.
        while (document.linkOf(current) != nullptr && steps <= document.clips.size())
        {
            current = document.linkOf(current)->master;
            ++steps;
        }
        EXPECT_LE(steps, document.clips.size());
    }
}

// Cutting one clip

// What singleSplit makes, freed with the copies it made.
struct SecondPart
{
    // A result equal to the original is treated as no second clip. The original belongs to the
    // fixture and must not be deleted here.
    explicit SecondPart(Clip const* made, Clip const* original)
        : clip(made == original ? nullptr : made)
    {
    }

    // Deletes the pieces that singleSplit copied and then the clip. The name, file, path and range
    // are shared with the original and are left alone.
    ~SecondPart()
    {
        if (clip == nullptr)
            return;
        delete clip->transition;
        delete clip->overlay;
        delete clip->rhythm;
        for (Effect::Object const* effect : clip->effects)
            delete effect;
        delete clip;
    }

    // Two owners of one clip would both delete it.
    SecondPart(SecondPart const&) = delete;
    SecondPart& operator=(SecondPart const&) = delete;

    Clip const* clip;
};

class SplitTest : public testing::Test
{
protected:
    // The clip to cut lies on track 16 from 20000 to 30000 and has every kind of piece. A second
    // clip on track 80 is linked to it at 26000, that is at offset 6000, which falls behind the
    // cut at 4000 that two tests make.
    SplitTest()
    {
        cut.timeline = &document;
        cut.type = Clip::VideoClip;
        cut.name = &parts.name;
        cut.file = &parts.file;
        cut.pathOriginal = &parts.path;
        cut.volume = 60;
        cut.transition = &parts.transition;
        cut.overlay = &parts.overlay;
        cut.rhythm = &parts.rhythm;
        cut.range = &range;
        cut.sourceDuration = 30000;
        cut.effects = {&parts.blur, &parts.sepia};

        ClipTiming& t = document.clips[&cut];
        t.track = 16;
        t.trackLevel = 1;
        t.timestamp = 20000;
        t.sourceDuration = 30000;
        t.sourcePosition = 3000;
        t.duration = 10000;
        t.transitionDuration = 1000;
        t.fadeInDuraion = 500;
        t.fadeOutDuraion = 700;
        // Kept so that a test can cut the same clip again from its first state and can tell
        // whether a refused cut changed anything.
        before = t;

        follower.timeline = &document;
        document.clips[&follower] = timing(80, 26000, 1000);
        document.links[&follower] = Link(&cut, 6000);
    }

    ClipParts parts;
    Composition::Range range;
    Clip cut;
    Clip follower;
    ClipTiming before;
    Timeline::Object document;
};

// Cut at 4000, the clip keeps 20000 to 24000, and the new part runs from 24000 for the remaining
// 6000, reading its source from 3000 + 4000 = 7000. What belongs to the start, the fade-in, stays
// with the first part; the fade-out and the transition go to the part that now holds the end.
TEST_F(SplitTest, SecondPartTakesTheEndWithItsOwnCopies)
{
    SecondPart const second(Timeline::singleSplit(&document, &cut, 4000), &cut);
    ASSERT_NE(second.clip, nullptr);
    ASSERT_EQ(document.clips.size(), 3u);

    ClipTiming const& first = document.clips.at(&cut);
    EXPECT_EQ(first.track, 16);
    EXPECT_EQ(first.trackLevel, 1);
    EXPECT_EQ(first.timestamp, 20000);
    EXPECT_EQ(first.sourceDuration, 30000);
    EXPECT_EQ(first.sourcePosition, 3000);
    EXPECT_EQ(first.duration, 4000);
    EXPECT_EQ(first.transitionDuration, 0);
    EXPECT_EQ(first.fadeInDuraion, 500);
    EXPECT_EQ(first.fadeOutDuraion, 0);

    ASSERT_EQ(document.clips.count(second.clip), 1u);
    ClipTiming const& rest = document.clips.at(second.clip);
    EXPECT_EQ(rest.track, 16);
    EXPECT_EQ(rest.trackLevel, 1);
    EXPECT_EQ(rest.timestamp, 24000);
    EXPECT_EQ(rest.sourceDuration, 30000);
    EXPECT_EQ(rest.sourcePosition, 7000);
    EXPECT_EQ(rest.duration, 6000);
    EXPECT_EQ(rest.transitionDuration, 1000);
    EXPECT_EQ(rest.fadeInDuraion, 0);
    EXPECT_EQ(rest.fadeOutDuraion, 700);

    // The new part is linked to nothing, and the links stay as they were.
    EXPECT_EQ(document.linkOf(second.clip), nullptr);
    ASSERT_EQ(document.links.size(), 1u);
    // The follower starts at 26000, under the second part, yet its link still names the first.
    // singleSplit leaves relinking to its caller.
    EXPECT_EQ(document.linkOf(&follower)->master, &cut);
    EXPECT_EQ(document.linkOf(&follower)->offset, 6000);

    // The first part is still the original record with its own pieces.
    EXPECT_EQ(cut.transition, &parts.transition);
    EXPECT_EQ(cut.effects, (std::deque<Effect::Object const*>{&parts.blur, &parts.sepia}));
}

TEST_F(SplitTest, SecondClipCopiesTheFieldsAndDeepCopiesItsPieces)
{
    SecondPart const second(Timeline::singleSplit(&document, &cut, 4000), &cut);
    ASSERT_NE(second.clip, nullptr);
    Clip const& d = *second.clip;
    EXPECT_NE(d.GetObjectId(), cut.GetObjectId());

    EXPECT_EQ(d.timeline, &document);
    EXPECT_EQ(d.type, Clip::VideoClip);
    EXPECT_EQ(d.volume, 60);
    EXPECT_EQ(d.sourceDuration, 30000);
    // The name, file, path and range are shared between the two parts, so neither clip may free
    // them on its own.
    EXPECT_EQ(d.name, &parts.name);
    EXPECT_EQ(d.file, &parts.file);
    EXPECT_EQ(d.pathOriginal, &parts.path);
    EXPECT_EQ(d.range, &range);

    // The transition, overlay, rhythm and effects are separate records with equal contents, so
    // that changing or deleting those of one part does not touch the other.
    ASSERT_NE(d.transition, nullptr);
    EXPECT_NE(d.transition, &parts.transition);
    EXPECT_EQ(d.transition->id, 3u);
    EXPECT_EQ(d.transition->tag, "crossfade");
    ASSERT_NE(d.overlay, nullptr);
    EXPECT_NE(d.overlay, &parts.overlay);
    ASSERT_NE(d.rhythm, nullptr);
    EXPECT_NE(d.rhythm, &parts.rhythm);
    EXPECT_EQ(d.rhythm->interval, 500);
    EXPECT_EQ(d.rhythm->beats, parts.rhythm.beats);
    ASSERT_EQ(d.effects.size(), 2u);
    EXPECT_NE(d.effects[0], &parts.blur);
    EXPECT_NE(d.effects[1], &parts.sepia);
    EXPECT_EQ(d.effects[0]->id, 7u);
    EXPECT_EQ(d.effects[0]->tag, "blur");
    EXPECT_EQ(d.effects[1]->id, 12u);
    EXPECT_EQ(d.effects[1]->tag, "sepia");
}

// A missing piece stays missing: the copying has to pass over null pointers and an empty effect
// list instead of making default records.
TEST_F(SplitTest, ClipWithoutPiecesGetsNoneOnItsSecondPart)
{
    cut.transition = nullptr;
    cut.overlay = nullptr;
    cut.rhythm = nullptr;
    cut.effects.clear();
    SecondPart const second(Timeline::singleSplit(&document, &cut, 5000), &cut);
    ASSERT_NE(second.clip, nullptr);
    EXPECT_EQ(second.clip->transition, nullptr);
    EXPECT_EQ(second.clip->overlay, nullptr);
    EXPECT_EQ(second.clip->rhythm, nullptr);
    EXPECT_TRUE(second.clip->effects.empty());
}

TEST_F(SplitTest, PiecesShorterThanTheShortestClipAreRefused)
{
    struct Case
    {
        long long offset;
        bool cuts;
    };
    // Just the lengths of the pieces are judged here. An offset of 9990 is accepted although it
    // lies inside the transition of 1000 at the end, so a caller that has to stay out of
    // transitions asks canSplit first.
    Case const cases[] = {{9, false}, {10, true}, {9990, true}, {9991, false}, {0, false}, {-100, false},
        {10000, false}, {12000, false}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE("offset " + std::to_string(c.offset));
        // An earlier pass may have shortened the clip, and every offset has to be tried on the
        // full 10000.
        document.clips.at(&cut) = before;
        SecondPart const second(Timeline::singleSplit(&document, &cut, c.offset), &cut);
        EXPECT_EQ(second.clip != nullptr, c.cuts);
        if (c.cuts)
        {
            ASSERT_NE(second.clip, nullptr);
            EXPECT_EQ(document.clips.at(&cut).duration, c.offset);
            EXPECT_EQ(document.clips.at(second.clip).duration, 10000 - c.offset);
            // The second part is freed at the end of this pass. Its entry has to go first, or the
            // next pass would find a key to a deleted clip and one clip too many.
            document.clips.erase(second.clip);
        }
        else
        {
            // A refused cut leaves the document as it was: no new entry and an unchanged timing.
            EXPECT_EQ(document.clips.size(), 2u);
            EXPECT_TRUE(document.clips.at(&cut).sameTiming(before));
        }
    }
}

} // namespace
