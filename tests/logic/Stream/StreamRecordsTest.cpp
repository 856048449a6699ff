/*
 * Tests the plain records that carry streams and media sources between parts of the program: their
 * defaults, copying, archive form, log form and change detection. Both kinds write an empty body
 * to an archive, while the log shows their fields. The archive tests record the tokens a writer
 * emits and, for stream objects, feed them back to a reader. The log tests run an object through a
 * recording formatter and compare the call list, with object ids and raw pointers turned into
 * predictable text.
 */
#include "StreamTestSupport.h"

#include "Effect/Object.h"
#include "Media/Source.h"

#include "RecordingArchive.h"

#include "serialize/ObjectFactory.h"
#include "serialize/ObjectStorage.h"
#include "serialize/Serializer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using testing::ElementsAre;

namespace {

using namespace StreamTest;
using Calls = std::vector<std::string>;

// The calls of the first body of the archive name that a log dump of `root` writes, with
// raw pointers named by `pointerNames`.
Calls loggedBody(Serialize::ISerializable const& root, std::string const& archiveName,
                 SerializeTest::PointerNames const& pointerNames = {})
{
    SerializeTest::RecordingFormatter formatter;
    Serialize::Serializer<Serialize::ILogger> logger(formatter);
    logger.operator&(&root);
    Calls const calls = SerializeTest::callList(formatter.tokens, pointerNames);
    // If the name is missing, start is already the end of the list, so the second search finds
    // nothing either and the result is empty. The first matching end mark closes the body, and end
    // + 1 keeps that mark in the result.
    auto const start = std::find(calls.begin(), calls.end(), "body " + archiveName);
    auto const end = std::find(start, calls.end(), "end " + archiveName);
    return end == calls.end() ? Calls{} : Calls(start, end + 1);
}

// The log shows a referenced object by its id. Ids differ from object to object, so the expected
// text is built from the live object and not written out.
std::string ref(Serialize::ISerializable const& object)
{
    return "ref " + std::to_string(object.GetObjectId().value());
}

// Serves both for newly made objects and for one read from an archive, which must look the same.
// The id is left out because it differs for each object.
template <class Object>
void expectDefaults(Object const& object)
{
    EXPECT_EQ(object.source, nullptr);
    EXPECT_FALSE(object.isUsing);
    EXPECT_FALSE(object.isPlaying);
    EXPECT_EQ(object.impl, nullptr);
    EXPECT_EQ(object.preview, nullptr);
    EXPECT_EQ(object.previewTime, 0);
    EXPECT_EQ(object.coverWidth, 0u);
    EXPECT_EQ(object.coverHeight, 0u);
    EXPECT_FALSE(object.isAvailable);
    EXPECT_EQ(object.version, 0);
}

TEST(StreamObject, DefaultsAndArchiveNames)
{
    VideoObject const video;
    AudioObject const audio;
    expectDefaults(video);
    expectDefaults(audio);
    EXPECT_EQ(video.GetNameInArchive(), "StreamObjectVideo");
    // The static name and the virtual one must agree, since the factory is given this same text to
    // create the object.
    EXPECT_EQ(std::string(VideoObject::NameInArchive()), "StreamObjectVideo");
    EXPECT_EQ(audio.GetNameInArchive(), "StreamObjectAudio");
    EXPECT_EQ(std::string(AudioObject::NameInArchive()), "StreamObjectAudio");
    EXPECT_NE(video.GetObjectId(), audio.GetObjectId());
}

TEST(StreamObject, CopyHoldsItsOwnReferencesAndId)
{
    VideoStream const stream = smallVideoStream();
    VideoStream const preview = smallVideoStream();
    Media::Video const format;
    VideoObject original;
    original.source = &format;
    original.isUsing = true;
    original.isPlaying = true;
    original.impl = stream;
    original.preview = preview;
    original.previewTime = 40000;
    original.coverWidth = 150;
    original.coverHeight = 100;
    original.isAvailable = true;
    original.version = 3;
    // Taken after the original holds its references, so the later differences come from the copy
    // alone.
    long const streamRefs = stream->GetRefCount();
    long const previewRefs = preview->GetRefCount();

    {
        VideoObject const copy(original);
        EXPECT_NE(copy.GetObjectId(), original.GetObjectId());
        EXPECT_EQ(copy.source, &format);
        EXPECT_TRUE(copy.isUsing);
        EXPECT_TRUE(copy.isPlaying);
        EXPECT_EQ(copy.impl, stream);
        EXPECT_EQ(copy.preview, preview);
        EXPECT_EQ(copy.previewTime, 40000);
        EXPECT_EQ(copy.coverWidth, 150u);
        EXPECT_EQ(copy.coverHeight, 100u);
        EXPECT_TRUE(copy.isAvailable);
        EXPECT_EQ(copy.version, 3);
        // The copy shares the stream but counts as a holder of its own: exactly one more reference
        // while it lives, and back to the starting count once the inner block ends.
        EXPECT_EQ(stream->GetRefCount(), streamRefs + 1);
        EXPECT_EQ(preview->GetRefCount(), previewRefs + 1);
    }

    EXPECT_EQ(stream->GetRefCount(), streamRefs);
    EXPECT_EQ(preview->GetRefCount(), previewRefs);
    EXPECT_EQ(original.impl, stream);
    EXPECT_EQ(original.impl->GetDuration(), stream->GetDuration());
}

TEST(StreamObject, AssignmentKeepsTheTargetsIdAndExchangesReferences)
{
    AudioStream const oldStream = smallAudioStream();
    AudioStream const newStream = smallAudioStream();
    AudioObject target;
    target.impl = oldStream;
    AudioObject source;
    source.impl = newStream;
    source.version = 2;
    Serialize::ObjectId const targetId = target.GetObjectId();
    // The local pointers keep both streams alive throughout, so the counts can still be read after
    // the target lets go of the old stream.
    long const oldRefs = oldStream->GetRefCount();
    long const newRefs = newStream->GetRefCount();

    target = source;
    EXPECT_EQ(target.GetObjectId(), targetId);
    EXPECT_EQ(target.impl, newStream);
    EXPECT_EQ(target.version, 2);
    // With two holders each before the assignment, the local pointer and one object, the old
    // stream would drop to one and the new stream would rise to three, because the source keeps
    // its own reference.
    EXPECT_EQ(oldStream->GetRefCount(), oldRefs - 1);
    EXPECT_EQ(newStream->GetRefCount(), newRefs + 1);
}

// Stream objects are never stored: the archive keeps the frame, a read gives defaults.
TEST(StreamObject, ArchiveRoundTripGivesADefaultObjectWithANewId)
{
    // Fields are set away from their defaults, so that a value leaking into the archive would show
    // up after the read.
    Media::Video const format;
    VideoObject original;
    original.source = &format;
    original.impl = smallVideoStream();
    original.isUsing = true;
    original.isAvailable = true;
    original.previewTime = 5;
    original.version = 7;

    SerializeTest::Recording const tokens = SerializeTest::writeArchive(&original);
    // The body is opened and closed with nothing between, which keeps the type and id in the
    // archive but none of the fields.
    EXPECT_EQ(SerializeTest::describeBody(tokens, "StreamObjectVideo"), Calls({"{StreamObjectVideo", "}"}));
    // The source is not reached, so no body of it is written.
    EXPECT_THAT(SerializeTest::topLevel(tokens),
        ElementsAre("Predeclarator", "StreamObjectVideo", "#" + std::to_string(original.GetObjectId().value())));

    Serialize::ObjectStorage storage;
    // The reader returns a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<Serialize::ISerializable> read(SerializeTest::readArchive(tokens, storage));
    auto const* copy = dynamic_cast<VideoObject const*>(read.get());
    ASSERT_NE(copy, nullptr);
    expectDefaults(*copy);
    // The archive does carry the original's id, as the top level tokens show, yet the object read
    // from it gets a fresh one.
    EXPECT_NE(copy->GetObjectId(), original.GetObjectId());
}

TEST(StreamObject, FactoryCreatesBothKinds)
{
    // The factory looks a type up by its archive name and returns it as the common base, so the
    // casts show that each name leads to the right kind.
    std::unique_ptr<Serialize::ISerializable> video(Serialize::ObjectFactory().CreateObject("StreamObjectVideo"));
    std::unique_ptr<Serialize::ISerializable> audio(Serialize::ObjectFactory().CreateObject("StreamObjectAudio"));
    EXPECT_NE(dynamic_cast<VideoObject*>(video.get()), nullptr);
    EXPECT_NE(dynamic_cast<AudioObject*>(audio.get()), nullptr);
}

TEST(StreamObject, LogShowsTheFieldsInLoggedOrder)
{
    Media::Audio const format;
    AudioStream const stream = smallAudioStream();
    AudioObject object;
    object.source = &format;
    object.impl = stream;
    object.previewTime = 1500;
    object.wantsPreview = false;
    object.coverWidth = 150;
    object.isUsing = true;
    object.version = 4;
    // Addresses change from run to run, so the stream's pointer is given a fixed name. Any
    // unexpected pointer becomes "other" and makes the comparison fail.
    auto const names = [&stream](void const* pointer) {
        return pointer == nullptr ? std::string("null") : pointer == stream.get() ? "impl" : "other";
    };

    // The source is logged as a reference by id, but the streams as raw pointers. The order of the
    // names is part of the check, so a field added to or moved in the log has to be changed here
    // as well.
    EXPECT_EQ(loggedBody(object, "StreamObjectAudio", names),
        Calls({"body StreamObjectAudio", "name source", ref(format), "name impl", "pointer impl",
            "name preview", "pointer null", "name previewTime", "int64 1500", "name wantsPreview", "bool false",
            "name coverWidth", "uint 150",
            "name coverHeight", "uint 0", "name isAvailable", "bool false",
            "name isUsing", "bool true", "name isPlaying", "bool false", "name version", "int64 4", "end StreamObjectAudio"}));
}

TEST(StreamObject, OnlyFlagChangesAreInsignificant)
{
    struct Case
    {
        char const* field;
        // A plain function pointer, which a lambda converts to as long as it captures nothing.
        // That is why the format and stream used by the changes below are static.
        void (*change)(VideoObject&);
        bool significant;
    };
    static Media::Video const otherFormat;
    static VideoStream const otherStream = smallVideoStream();
    Case const cases[] = {
        {"source", [](VideoObject& o) { o.source = &otherFormat; }, true},
        {"impl", [](VideoObject& o) { o.impl = otherStream; }, true},
        {"preview", [](VideoObject& o) { o.preview = otherStream; }, true},
        {"previewTime", [](VideoObject& o) { o.previewTime = 1; }, true},
        {"coverWidth", [](VideoObject& o) { o.coverWidth = 150; }, true},
        {"coverHeight", [](VideoObject& o) { o.coverHeight = 150; }, true},
        {"version", [](VideoObject& o) { ++o.version; }, true},
        {"isUsing", [](VideoObject& o) { o.isUsing = true; }, false},
        {"isAvailable", [](VideoObject& o) { o.isAvailable = true; }, false},
        {"both flags", [](VideoObject& o) { o.isUsing = o.isAvailable = true; }, false},
        {"a flag and the version", [](VideoObject& o) { o.isAvailable = true; ++o.version; }, true},
    };
    for (Case const& test : cases)
    {
        SCOPED_TRACE(test.field);
        // The two objects have different ids, yet the cases that change flags alone expect false,
        // so the id does not count as a change. A flag changed together with the version does
        // count.
        VideoObject const old;
        VideoObject now;
        test.change(now);
        EXPECT_EQ(VideoObject::isSignificantChange(&old, &now), test.significant);
    }
}

TEST(MediaSource, DefaultsAndArchiveNames)
{
    Media::Source<Media::Video> const video;
    Media::Source<Media::Audio> const audio;
    EXPECT_EQ(video.source, nullptr);
    EXPECT_EQ(video.from, 0);
    EXPECT_EQ(video.to, 0);
    // Full volume is 100, not zero, so a source that sets no volume is still heard.
    EXPECT_EQ(video.volume, 100);
    EXPECT_EQ(video.fadeIn, 0);
    EXPECT_EQ(video.fadeOut, 0);
    EXPECT_TRUE(video.effects.empty());
    EXPECT_EQ(audio.volume, 100);
    EXPECT_EQ(video.GetNameInArchive(), "MediaSourceVideo");
    EXPECT_EQ(std::string(Media::Source<Media::Video>::NameInArchive()), "MediaSourceVideo");
    EXPECT_EQ(audio.GetNameInArchive(), "MediaSourceAudio");
    EXPECT_EQ(std::string(Media::Source<Media::Audio>::NameInArchive()), "MediaSourceAudio");
}

TEST(MediaSource, NothingCreatesItFromAnArchive)
{
    // The type has an archive name but cannot be created from it: the factory throws for this
    // name, unlike for the stream objects above.
    EXPECT_THROW(Serialize::ObjectFactory().CreateObject("MediaSourceVideo"), std::domain_error);
    EXPECT_THROW(Serialize::ObjectFactory().CreateObject("MediaSourceAudio"), std::domain_error);
}

TEST(MediaSource, ArchiveHoldsNoFieldsAndTheLogShowsThemAll)
{
    Media::Video const format;
    Effect::Object const first;
    Effect::Object const second;
    Media::Source<Media::Video> source;
    source.source = &format;
    source.from = 1000;
    source.to = 5000;
    source.volume = 50;
    source.fadeIn = 200;
    source.fadeOut = 300;
    // Listed against the order of creation, so the log below proves that it follows the list and
    // not the age or id of the effects.
    source.effects = {&second, &first};

    EXPECT_EQ(SerializeTest::describeBody(SerializeTest::writeArchive(&source), "MediaSourceVideo"),
        Calls({"{MediaSourceVideo", "}"}));
    // Items are numbered from 1, and each holds a reference to its effect under the name Data; the
    // effect's own fields do not appear within this body.
    EXPECT_EQ(loggedBody(source, "MediaSourceVideo"),
        Calls({"body MediaSourceVideo", "name source", ref(format), "name from", "int64 1000", "name to",
            "int64 5000", "name volume", "int 50", "name fadeIn", "int64 200", "name fadeOut", "int64 300",
            "name effects", "array 2", "item 1", "name Data", ref(second), "item end", "item 2", "name Data",
            ref(first), "item end", "array end", "end MediaSourceVideo"}));
}

TEST(MediaSource, CopyTakesANewIdAndAssignmentKeepsTheTargets)
{
    Effect::Object const effect;
    Media::Source<Media::Audio> original;
    original.volume = 70;
    original.effects.push_back(&effect);

    Media::Source<Media::Audio> const copy(original);
    EXPECT_NE(copy.GetObjectId(), original.GetObjectId());
    EXPECT_EQ(copy.volume, 70);
    // The list is copied but the effects are not: both sources point at the same effect object.
    EXPECT_THAT(copy.effects, ElementsAre(&effect));

    Media::Source<Media::Audio> target;
    Serialize::ObjectId const targetId = target.GetObjectId();
    target = original;
    EXPECT_EQ(target.GetObjectId(), targetId);
    EXPECT_EQ(target.volume, 70);
    // Emptying the original's list must leave the target's untouched, which shows that assignment
    // gave the target a list of its own.
    original.effects.clear();
    EXPECT_THAT(target.effects, ElementsAre(&effect));
}

} // namespace
