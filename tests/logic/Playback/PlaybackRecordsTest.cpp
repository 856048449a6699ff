/*
 * Pins down how the playback and output records behave as data and which callbacks their views
 * make. The record tests check defaults, an archive form without fields, and the order of fields
 * in the log dump. The view tests let one object own a record and change it through a setter
 * chain, while a logging view appends a word to its calls list for each callback. That list is
 * cleared after the setup steps, so each comparison covers just the change under test, and order
 * and repetition count as much as presence.
 */
#include "PlaybackTestSupport.h"
#include "RecordingArchive.h"

#include "Device/Output.h"
#include "Device/View.h"
#include "Media/Audio.h"
#include "Media/Video.h"
#include "Playback/Object.h"
#include "Playback/View.h"

#include "serialize/ILogger.h"
#include "serialize/ObjectFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// The names in the log dump, in the order they appear.
std::vector<std::string> dumpedNames(Serialize::ISerializable const& record, std::vector<std::string> const& names)
{
    std::ostringstream dump;
    Serialize::ILogger::fullDump(dump, &record);
    std::string const text = dump.str();
    std::vector<std::pair<std::size_t, std::string>> found;
    for (std::string const& name : names)
    {
        // The leading space and the colon keep a name from matching inside a longer one. A name
        // that is not found is left out, so the comparison with the full list fails.
        std::size_t const at = text.find(" " + name + ":");
        if (at != std::string::npos)
            found.emplace_back(at, name);
    }
    // Pairs compare by their first member, so this sorts by position in the text and not by name.
    std::sort(found.begin(), found.end());
    std::vector<std::string> ordered;
    for (auto const& entry : found)
        ordered.push_back(entry.second);
    return ordered;
}

// One row of the table behind the archive test. A further record kind is covered by adding a row
// to archivedKinds.
struct ArchivedKind
{
    std::string archiveName;
    // A record of the kind with every field away from its default.
    std::function<std::unique_ptr<Serialize::ISerializable>()> filled;
    std::vector<std::string> loggedFields;
};

// The filled records keep just the addresses of these objects, so they live at file scope and
// outlast every record that points to them.
Media::Video sharedVideo;
Media::Audio sharedAudio;
Composition::Marker sharedMarker;
Playback::Object sharedPlayback;

std::vector<ArchivedKind> archivedKinds()
{
    return {
        {"Playback",
         [] {
             auto record = std::make_unique<Playback::Object>();
             record->video = &sharedVideo;
             record->audio = &sharedAudio;
             record->position = &sharedMarker;
             record->state = Playback::Object::Play;
             record->isBusy = true;
             record->isWaiting = true;
             return std::unique_ptr<Serialize::ISerializable>(std::move(record));
         },
         {"video", "audio", "position", "state", "isBusy", "isWaiting"}},
        {"VideoOutput",
         [] {
             auto record = std::make_unique<Device::VideoOutput>();
             // The order of assignment has no bearing on the log: playback is set first here but
             // expected last in the dump.
             record->playback = &sharedPlayback;
             record->width = 640;
             record->height = 360;
             record->paddingColor = 0xff102030;
             record->fullScreen = true;
             return std::unique_ptr<Serialize::ISerializable>(std::move(record));
         },
         {"width", "height", "paddingColor", "fullScreen", "playback"}},
        {"AudioOutput",
         [] {
             auto record = std::make_unique<Device::AudioOutput>();
             record->playback = &sharedPlayback;
             record->volume = 0.5;
             return std::unique_ptr<Serialize::ISerializable>(std::move(record));
         },
         {"volume", "playback"}},
    };
}

TEST(PlaybackRecords, NewRecordsHoldTheDefaults)
{
    Playback::Object const playback;
    EXPECT_EQ(playback.video, nullptr);
    EXPECT_EQ(playback.audio, nullptr);
    EXPECT_EQ(playback.position, nullptr);
    EXPECT_EQ(playback.state, 0);
    EXPECT_FALSE(playback.isBusy);
    EXPECT_FALSE(playback.isWaiting);
    Device::VideoOutput const video;
    EXPECT_EQ(video.playback, nullptr);
    EXPECT_EQ(video.width, 0);
    EXPECT_EQ(video.height, 0);
    EXPECT_EQ(video.paddingColor, 0u);
    EXPECT_FALSE(video.fullScreen);
    Device::AudioOutput const audio;
    EXPECT_EQ(audio.playback, nullptr);
    EXPECT_EQ(audio.volume, 0.0);
}

// Each kind goes through three checks: a filled record writes nothing between its body start and
// end, a record made by name reads back exactly those two tokens, and the dump names the fields in
// the listed order.
TEST(PlaybackRecords, ArchivesStoreNoFieldAndTheLogShowsThemInOrder)
{
    using Kind = SerializeTest::Token::Kind;
    for (ArchivedKind const& kind : archivedKinds())
    {
        SCOPED_TRACE(kind.archiveName);
        // With all fields set away from their defaults, an empty body shows that fields are left
        // out altogether, not just when they hold a default.
        std::unique_ptr<Serialize::ISerializable> const filled = kind.filled();
        EXPECT_EQ(filled->GetNameInArchive(), kind.archiveName);
        SerializeTest::BodyArchive written;
        filled->Serialize(written);
        EXPECT_THAT(SerializeTest::callList(written.recording()),
                    ElementsAre("body " + kind.archiveName, "end " + kind.archiveName));

        std::unique_ptr<Serialize::ISerializable> created(Serialize::ObjectFactory().CreateObject(kind.archiveName.c_str()));
        ASSERT_NE(created, nullptr);
        SerializeTest::BodyArchive read({{Kind::BodyStart, kind.archiveName}, {Kind::BodyEnd, kind.archiveName}});
        created->Deserialize(read);
        EXPECT_TRUE(read.replayedAll());

        EXPECT_THAT(dumpedNames(*filled, kind.loggedFields), ElementsAreArray(kind.loggedFields));
    }
    // The loop sees created records through the base interface only; the cast shows that the
    // factory builds the real type and that it starts with default values.
    std::unique_ptr<Serialize::ISerializable> created(Serialize::ObjectFactory().CreateObject("Playback"));
    auto const* playback = dynamic_cast<Playback::Object const*>(created.get());
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(playback->state, 0);
    EXPECT_EQ(playback->position, nullptr);
}

// Owns playback records and logs the per-field callbacks it hears.
class PlaybackLog : public Playback::View
{
public:
    // Agent is a virtual base, so the most derived class has to initialise it, as each view class
    // here does.
    PlaybackLog()
        : Message::Details::Agent("PlaybackLog")
    {
    }

    // Records still owned are withdrawn from the view before the vector frees them, while the view
    // is still whole. The ownership test skips any that were already removed.
    ~PlaybackLog() override
    {
        for (auto& record : owned)
        {
            if (playbackIsOwned(record.get()))
                Message::View<Playback::Object>::doRemove(record.get());
        }
    }

    Playback::Object const* add(Composition::Marker const* marker = nullptr)
    {
        // Held by pointer so that a record keeps its address when the vector grows; callers and
        // views refer to it by that address. The marker is set before doAdd, so the record is
        // added with it in place.
        owned.push_back(std::make_unique<Playback::Object>());
        owned.back()->position = marker;
        Message::View<Playback::Object>::doAdd(owned.back().get(), true);
        return owned.back().get();
    }

    void edit(Playback::Object const* record, std::function<void(Playback::Object&)> const& change)
    {
        // All edits made by the callback belong to one change, which goes out when the chain is
        // destroyed at the end of this function. The callbacks have run by the time edit returns,
        // so tests read calls without pumping events.
        Message::View<Playback::Object>::SetterChain chain(*this, record);
        change(*chain);
    }

    std::vector<std::string> calls;

protected:
    void videoChanged(Playback::Object const*) override { calls.push_back("video"); }
    void audioChanged(Playback::Object const*) override { calls.push_back("audio"); }
    void positionChanged(Playback::Object const* record) override
    {
        // Only position callbacks tell records apart: the first record added logs "position", any
        // later one "position of second".
        calls.push_back(record == owned.front().get() ? "position" : "position of second");
    }
    void stateChanged(Playback::Object const*) override { calls.push_back("state"); }
    void playbackStarted(Playback::Object const*) override { calls.push_back("started"); }
    void playbackStopped(Playback::Object const*) override { calls.push_back("stopped"); }

private:
    std::vector<std::unique_ptr<Playback::Object>> owned;
};

TEST(PlaybackView, StateChangesReportStartAndStopAfterTheState)
{
    struct Case
    {
        std::int32_t from;
        std::int32_t to;
        std::vector<std::string> calls;
    };
    // Going from 2 to 3 counts as a stop and from 3 to 2 as a start, each reported after the state
    // itself. From 1 to 4 is neither, and writing the same value again reports nothing.
    std::vector<Case> const cases = {
        {2, 3, {"state", "stopped"}},
        {3, 2, {"state", "started"}},
        {1, 4, {"state"}},
        {2, 2, {}},
    };
    for (Case const& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.from) + " to " + std::to_string(test.to));
        PlaybackLog log;
        Playback::Object const* const record = log.add();
        log.edit(record, [&](Playback::Object& value) { value.state = test.from; });
        log.calls.clear();
        log.edit(record, [&](Playback::Object& value) { value.state = test.to; });
        EXPECT_EQ(log.calls, test.calls);
    }
}

TEST(PlaybackView, ChangeOfEveryFieldReportsInFieldOrderWithThePositionLast)
{
    // Declared before the log and so destroyed after it, which keeps the markers alive while the
    // log withdraws its records.
    PlaybackTest::MarkerOwner markers(0, 4000);
    Composition::Marker const* const first = markers.add(0);
    Composition::Marker const* const second = markers.add(0);
    PlaybackLog log;
    Playback::Object const* const record = log.add(first);
    log.calls.clear();
    Media::Video video;
    Media::Audio audio;

    log.edit(record, [&](Playback::Object& value) {
        value.video = &video;
        value.audio = &audio;
        value.state = Playback::Object::Play;
        value.position = second;
    });

    // Forgetting the old marker, observing the new one and the end of the change.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"video", "audio", "state", "started", "position", "position",
                                                   "position"}));
    log.calls.clear();
    markers.move(second, 1200);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"position"}));
    log.calls.clear();
    markers.move(first, 1300);
    EXPECT_TRUE(log.calls.empty()) << "the old marker is no longer followed";
}

TEST(PlaybackView, ASharedMarkerReportsOnlyForTheLastRecordUntilEitherLeavesIt)
{
    PlaybackTest::MarkerOwner markers(0, 4000);
    Composition::Marker const* const shared = markers.add(0);
    Composition::Marker const* const other = markers.add(0);
    PlaybackLog log;
    Playback::Object const* const first = log.add(shared);
    // Adding a second record on the same marker moves the reports over to it: the move to 500 is
    // logged once, for the second record only.
    Playback::Object const* const second = log.add(shared);
    log.calls.clear();

    markers.move(shared, 500);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"position of second"}));

    // Once the first record leaves the shared marker, its moves are no longer logged at all,
    // although the second record still points to it, as the last check confirms.
    log.edit(first, [&](Playback::Object& value) { value.position = other; });
    log.calls.clear();
    markers.move(shared, 700);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(second->position, shared);
}

TEST(PlaybackView, ANullPositionReportsTwiceAndThenNoMoreMoves)
{
    PlaybackTest::MarkerOwner markers(0, 4000);
    Composition::Marker const* const marker = markers.add(0);
    PlaybackLog log;
    Playback::Object const* const record = log.add(marker);
    log.calls.clear();

    // One report comes from forgetting the old marker and one from the end of the change. The
    // third report seen when switching to another marker is absent, as there is no new marker to
    // observe.
    log.edit(record, [](Playback::Object& value) { value.position = nullptr; });
    EXPECT_EQ(log.calls, (std::vector<std::string>{"position", "position"}));
    log.calls.clear();
    markers.move(marker, 900);
    EXPECT_TRUE(log.calls.empty());
}

TEST(PlaybackView, ARemovedMarkerReportsOnceBeforeItGoes)
{
    PlaybackTest::MarkerOwner markers(0, 4000);
    Composition::Marker const* const marker = markers.add(0);
    PlaybackLog log;
    log.add(marker);
    log.calls.clear();

    markers.remove(marker);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"position"}));
}

// Owns video outputs and logs the per-field callbacks of another view that observes them.
class VideoOutputLog : public Device::VideoOutputView
{
public:
    VideoOutputLog()
        : Message::Details::Agent("VideoOutputLog")
    {
        // Subscribes without naming a record, so outputs added later by another view are reported
        // here. An output added before this log exists has to be observed by hand with
        // outputObserve.
        observer.adder.subscribe(nullptr);
    }

    std::vector<std::string> calls;

protected:
    void added(Device::VideoOutput const*) override { calls.push_back("added"); }
    void removed(Device::VideoOutput const*) override { calls.push_back("removed"); }
    // Logs before calling the base class, yet the tests expect "changed" after the field names.
    // The field callbacks have thus already been made when this runs.
    void changed(Device::VideoOutput const* record, Device::VideoOutput const* old) override
    {
        calls.push_back("changed");
        Device::VideoOutputView::changed(record, old);
    }
    void playbackChanged(Device::VideoOutput const*) override { calls.push_back("playback"); }
    void paddingChanged(Device::VideoOutput const*) override { calls.push_back("padding"); }
    void geometryChanged(Device::VideoOutput const*) override { calls.push_back("geometry"); }
    void fullScreenChanged(Device::VideoOutput const*) override { calls.push_back("fullScreen"); }
    using Device::VideoOutputView::added;
    using Device::VideoOutputView::changed;
    using Device::VideoOutputView::removed;
};

// The owning side of the output tests: it adds, edits and removes the records, while
// VideoOutputLog only listens.
class VideoOutputOwner : public Device::VideoOutputView
{
public:
    VideoOutputOwner()
        : Message::Details::Agent("VideoOutputOwner")
    {
    }

    void edit(Device::VideoOutput const* record, std::function<void(Device::VideoOutput&)> const& change)
    {
        SetterChain chain(*this, record);
        change(*chain);
    }
};

TEST(OutputView, VideoChangesReportFieldByFieldInOrder)
{
    VideoOutputOwner owner;
    Device::VideoOutput output;
    owner.doAdd(&output, true);
    VideoOutputLog log;
    // The output was added before the log was built, so the log starts following it here; the
    // callbacks this causes are cleared.
    log.outputObserve(&output);
    log.calls.clear();

    // The fields are set in the opposite order to the expected log, which shows that the order of
    // reports is fixed and does not follow the assignments.
    owner.edit(&output, [](Device::VideoOutput& value) {
        value.fullScreen = true;
        value.paddingColor = 0xff102030;
    });
    EXPECT_EQ(log.calls, (std::vector<std::string>{"padding", "fullScreen", "changed"}));
    log.calls.clear();
    owner.edit(&output, [](Device::VideoOutput&) {});
    EXPECT_EQ(log.calls, (std::vector<std::string>{"changed"})) << "no per-field callback";
    log.calls.clear();

    // Forgetting reports the two fields that differ from their defaults once more, then the
    // removal. Playback and geometry were never set and stay silent.
    log.outputForget(&output);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"padding", "fullScreen", "removed"}));
    // The output is a local declared after its owner and is destroyed first, so it has to be
    // withdrawn before the test ends.
    owner.doRemove(&output);
}

TEST(OutputView, AnOutputAddedWithFieldsSetReportsThemAfterAdded)
{
    VideoOutputLog log;
    VideoOutputOwner owner;
    Device::VideoOutput output;
    // Plain assignment will do here, as no view knows the output yet. Padding and size keep their
    // defaults, so only playback and fullScreen are reported after "added".
    output.playback = &sharedPlayback;
    output.fullScreen = true;

    owner.doAdd(&output, true);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"added", "playback", "fullScreen"}));
    owner.doRemove(&output);
}

} // namespace
