/*
 * Checks the capture records as plain data, and the callbacks that a view derives from their
 * state. The record tests build records through the object factory or directly, pass them through
 * archives that log or replay calls, and dump them as text. The view tests put a record under a
 * StateLog, change it through a setter chain and compare the callback names it collected. There
 * the record is declared after the view and so is destroyed first, which is why it is taken out of
 * the view beforehand.
 */
#include "Capture/AudioDeviceListNotification.h"
#include "Capture/AudioView.h"
#include "Capture/CountDown.h"
#include "Capture/Details/CountDownViewBase.h"
#include "RecordingArchive.h"
#include "Types/String.h"

#include "serialize/ObjectFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(CaptureRecords, NewRecordsHoldTheirDefaults)
{
    std::unique_ptr<Serialize::ISerializable> created(Serialize::ObjectFactory().CreateObject("Capture::Audio"));
    auto const* audio = dynamic_cast<Capture::Audio const*>(created.get());
    // The cast gives null both for a missing object and for one of another type, and the assertion
    // ends the test before the pointer is used.
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->state, 0);
    EXPECT_EQ(audio->deviceId, "");
    EXPECT_EQ(audio->filePath, nullptr);
    EXPECT_EQ(audio->errorString, nullptr);
    EXPECT_EQ(audio->duration, 0);
    EXPECT_EQ(audio->quality, 5);
    EXPECT_EQ(audio->volume, 100);
    EXPECT_EQ(audio->peakValue, 0.0);
    EXPECT_EQ(Capture::CountDown().value, 0);
    EXPECT_EQ(Capture::CountDown().GetNameInArchive(), "Capture::CountDown");
}

// The strings are kept by address, not copied, so they must outlive the returned record; callers
// declare them first.
Capture::Audio busyAudio(Types::String const* path, Types::String const* error)
{
    Capture::Audio audio;
    // The numbers set here all differ from their defaults, such as quality 3 against 5 and volume
    // 64 against 100, so a value that is written or mixed up shows.
    audio.state = 1;
    audio.deviceId = "tone";
    audio.filePath = path;
    audio.errorString = error;
    audio.duration = 1200;
    audio.quality = 3;
    audio.volume = 64;
    audio.peakValue = 0.5;
    return audio;
}

// Neither record is ever stored with content: archives get the frame only, reads keep the
// defaults.
TEST(CaptureRecords, ArchivesHoldNoField)
{
    Types::String const path(QStringLiteral("/music/Rec-1.wav"));
    Types::String const error;
    Capture::Audio const audio = busyAudio(&path, &error);
    Capture::CountDown countDown;
    countDown.value = 2;
    using Kind = SerializeTest::Token::Kind;
    struct Case
    {
        Serialize::ISerializable const* written;
        std::string name;
    } const cases[] = {{&audio, "Capture::Audio"}, {&countDown, "Capture::CountDown"}};
    for (Case const& sample : cases)
    {
        SerializeTest::BodyArchive written;
        sample.written->Serialize(written);
        // The match is exact: a single field written between the two frame calls would add an
        // entry and fail it.
        EXPECT_THAT(SerializeTest::callList(written.recording()),
                    ElementsAre("body " + sample.name, "end " + sample.name));
    }

    std::unique_ptr<Serialize::ISerializable> read(Serialize::ObjectFactory().CreateObject("Capture::Audio"));
    SerializeTest::BodyArchive archive({{Kind::BodyStart, "Capture::Audio"}, {Kind::BodyEnd, "Capture::Audio"}});
    read->Deserialize(archive);
    EXPECT_TRUE(archive.replayedAll());
    // Quality has a default other than zero, so this also notices a read that clears the fields.
    EXPECT_EQ(dynamic_cast<Capture::Audio const&>(*read).quality, 5);
    Capture::CountDown readCountDown;
    SerializeTest::BodyArchive countDownArchive(
        {{Kind::BodyStart, "Capture::CountDown"}, {Kind::BodyEnd, "Capture::CountDown"}});
    readCountDown.Deserialize(countDownArchive);
    EXPECT_TRUE(countDownArchive.replayedAll());
    EXPECT_EQ(readCountDown.value, 0);
}

TEST(CaptureRecords, LogDumpsShowTheFieldsInOrder)
{
    Types::String const path(QStringLiteral("/music/Rec-1.wav"));
    Capture::Audio const audio = busyAudio(&path, nullptr);
    std::ostringstream dump;
    Serialize::ILogger::fullDump(dump, &audio);
    // The record has no error string, so the dump has to cope with a null pointer; the expected
    // text stops after the label and leaves open what stands for null.
    EXPECT_THAT(dump.str(), HasSubstr("state: 1 deviceId: tone filePath: /music/Rec-1.wav errorString: "));
    EXPECT_THAT(dump.str(), HasSubstr("duration: 1200 quality: 3 volume: 64 peakValue: 0.5"));

    Capture::CountDown countDown;
    countDown.value = -1;
    std::ostringstream countDownDump;
    Serialize::ILogger::fullDump(countDownDump, &countDown);
    EXPECT_THAT(countDownDump.str(), HasSubstr("value: -1"));
}

TEST(CaptureRecords, AnEmptyDeviceListHasNoEntries)
{
    Capture::AudioDeviceListNotification const list{};
    EXPECT_TRUE(list.deviceNames.empty());
    EXPECT_TRUE(list.deviceIds.empty());
}

// Owns the records it is given and writes down the state callbacks.
class StateLog : public Capture::AudioView
{
public:
    // Agent is a virtual base, so this most derived class has to construct it.
    StateLog() : Message::Details::Agent("StateLog") {}

    void setState(Capture::Audio const* record, int state)
    {
        // Callers pass a const record and the write goes through the chain, which ends with this
        // function; the test reads the log only after that.
        SetterChain chain(*this, record);
        chain->state = state;
    }

    std::vector<std::string> calls;

protected:
    void captureStarted() override { calls.push_back("started"); }
    void captureStopped() override { calls.push_back("stopped"); }
    void captureErrored() override { calls.push_back("errored"); }
};

TEST(CaptureAudioView, StateChangesCallTheirCallbacksInOrder)
{
    // Entering state 1 logs a start, leaving it logs a stop, and entering 2 logs an error. Going
    // from 1 to 2 therefore logs the stop before the error, while 0 to 2 logs the error alone.
    // Setting 2 over 2 is no change and logs nothing.
    struct Case
    {
        int from;
        int to;
        std::vector<std::string> calls;
    } const cases[] = {
        {0, 3, {}},
        {3, 1, {"started"}},
        {1, 0, {"stopped"}},
        {1, 2, {"stopped", "errored"}},
        {2, 2, {}},
        {0, 2, {"errored"}},
        {1, 3, {"stopped"}},
    };
    for (Case const& sample : cases)
    {
        StateLog view;
        Capture::Audio record;
        record.state = sample.from;
        view.doAdd(&record, true);
        // Adding a record that is already in state 1 can log a start of its own; clearing leaves
        // just what the change causes, so 1 to 0 expects only the stop.
        view.calls.clear();
        view.setState(&record, sample.to);
        EXPECT_EQ(view.calls, sample.calls) << sample.from << " to " << sample.to;
        view.doRemove(&record);
    }
}

// Starting to observe a record that records already counts as a start.
TEST(CaptureAudioView, ObservingARecordingRecordStartsTheCapture)
{
    StateLog view;
    Capture::Audio record;
    record.state = 1;
    view.audioObserve(&record);
    EXPECT_THAT(view.calls, ElementsAre("started"));
    // The record is still in state 1 here. Forgetting it counts as a stop, so the start above gets
    // its counterpart without a state change.
    view.audioForget(&record);
    EXPECT_THAT(view.calls, ElementsAre("started", "stopped"));
}

} // namespace
