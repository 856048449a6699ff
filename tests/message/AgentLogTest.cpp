/*
 * Checks what the messaging agents write to the log: severity, verbosity threshold, text and the
 * reported source position. LogCapture collects the lines written during its lifetime at a chosen
 * verbosity, so where it is created decides what a test sees. The tests begin with a bare Agent,
 * go on to views that own or observe a record, and end with the text of single messages. Sample
 * records with different logging behaviour show how a record type shifts the level of its
 * messages.
 */
#include "LogCapture.h"
#include "Records.h"

#include "Message/View.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A text shorter than the prefix gives false, since compare then looks at the whole shorter text.
bool startsWith(std::string const& text, std::string const& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(AgentLogTest, LevelsChooseSeverityLineAndVerbosity)
{
    struct Case
    {
        int level;
        google::LogSeverity severity;
        int line;
        // Below this verbosity no line may appear at all. Zero means the line is always written.
        int minimumVerbosity;
    };
    // The rows sit on the edges of the bands: 9 is still a warning, 10 is information, and from 20
    // on verbosity decides. Levels 20 and 29 need verbosity 2, level 35 needs 3, which is the
    // level divided by ten.
    Case const cases[] = {
        {-5, google::GLOG_WARNING, 48, 0},
        {9, google::GLOG_WARNING, 48, 0},
        {10, google::GLOG_INFO, 50, 0},
        {19, google::GLOG_INFO, 50, 0},
        {20, google::GLOG_INFO, 52, 2},
        {29, google::GLOG_INFO, 52, 2},
        {35, google::GLOG_INFO, 52, 3},
    };
    Message::Details::Agent const agent("Speaker");
    for (Case const& expected : cases)
    {
        for (int verbosity = 0; verbosity <= 3; ++verbosity)
        {
            SCOPED_TRACE("level " + std::to_string(expected.level) + ", verbosity " + std::to_string(verbosity));
            // A fresh capture for each step, so the line count below belongs to a single log call.
            LogCapture capture(verbosity);
            agent.log("hello", expected.level);
            if (verbosity < expected.minimumVerbosity)
            {
                EXPECT_THAT(capture.lines, IsEmpty());
                continue;
            }
            ASSERT_EQ(capture.lines.size(), 1u);
            LogCapture::Line const& line = capture.lines[0];
            EXPECT_EQ(line.severity, expected.severity);
            EXPECT_EQ(line.file, "Interface/Message/Details");
            EXPECT_EQ(line.line, expected.line);
            EXPECT_EQ(line.text, "Speaker: hello");
        }
    }
}

TEST(AgentLogTest, NamedAgentsAnnounceTheirLifetimeAndCopiesDoNot)
{
    LogCapture capture(2);
    {
        Message::Details::Agent const named("Named");
        // A copy keeps the name but not the lifetime logging. Both agents end with this scope, yet
        // one "destroyed" line is expected.
        Message::Details::Agent const copy(named);
        EXPECT_FALSE(copy.logsLifetime);
        EXPECT_EQ(copy.name, "Named");
    }
    EXPECT_THAT(capture.texts(), ElementsAre("Named: created", "Named: destroyed"));

    // Lifetime lines need more than verbosity 1.
    LogCapture quiet(1);
    Message::Details::Agent const unheard("Unheard");
    EXPECT_THAT(quiet.lines, IsEmpty());
}

class ItemView : public Message::View<Sample::Item>
{
public:
    // Agent is a virtual base of the view, so the most derived class has to construct it and pass
    // the name itself.
    explicit ItemView(std::string const& viewName)
        : Message::Details::Agent(viewName)
    {
    }

    // Copies the other agent, so the view logs under that agent's name and does not announce its
    // own lifetime.
    explicit ItemView(Message::Details::Agent const& actingFor)
        : Message::Details::Agent(actingFor)
    {
    }
};

TEST(AgentLogTest, AViewAnnouncesItsLifetimeOnceAndAViewActingForAnotherNever)
{
    LogCapture capture(2);
    {
        ItemView const view("Items");
    }
    EXPECT_THAT(capture.texts(), ElementsAre("Items: created", "Items: destroyed"));

    Message::Details::Agent const host("Host");
    // Drops the line that announced the host, so that what remains could only come from the view
    // acting for it.
    capture.lines.clear();
    {
        ItemView const view(host);
        EXPECT_EQ(view.name, "Host");
    }
    EXPECT_THAT(capture.lines, IsEmpty());
}

// An owner of T records and one observer that sends its requests.
template <class T>
class OwnerAndObserver : public testing::Test
{
protected:
    class RecordView : public Message::View<T>
    {
    public:
        explicit RecordView(std::string const& viewName)
            : Message::Details::Agent(viewName)
        {
        }
    };

    OwnerAndObserver()
    {
        // The record must have an owner before the observer starts to observe it. The destructor
        // undoes the two steps in reverse.
        owner.doAdd(&record, true);
        observer.observe(&record);
    }

    ~OwnerAndObserver() override
    {
        observer.forget(&record);
        owner.doRemove(&record);
    }

    // Declared before the views, so it outlives them.
    T record;
    RecordView owner{"Owner"};
    RecordView observer{"Observer"};
};

using PlainAndLoud = OwnerAndObserver<Sample::Item>;

TEST_F(PlainAndLoud, DumpsAreBuiltOnlyWhenTheLineIsWritten)
{
    Sample::Item value;
    value.value = 4;
    // Counts how often the record's logging code has run, which reveals a dump being built even
    // when no line is written.
    int const before = Sample::Item::loggingCalls;
    {
        LogCapture capture(1);
        observer.doChange(&record, &value);
        EXPECT_THAT(capture.lines, IsEmpty());
    }
    EXPECT_EQ(Sample::Item::loggingCalls, before);

    // A value other than the 4 sent before, so this is a real change again.
    value.value = 5;
    {
        LogCapture capture(2);
        observer.doChange(&record, &value);
        // One change gives two lines in a fixed order: the observer's request, then the owner's
        // notification.
        ASSERT_EQ(capture.lines.size(), 2u);
        EXPECT_TRUE(startsWith(capture.lines[0].text, "Observer: change")) << capture.lines[0].text;
        EXPECT_TRUE(startsWith(capture.lines[1].text, "Owner: changed")) << capture.lines[1].text;
    }
    EXPECT_GT(Sample::Item::loggingCalls, before);
}

using LoudRecord = OwnerAndObserver<Sample::Loud>;

TEST_F(LoudRecord, RequestsAndNotificationsAreInformationAtEveryVerbosity)
{
    LogCapture capture(0);
    Sample::Loud value;
    observer.doChange(&record, &value);
    observer.doRemove(&record);
    // The owner acts for itself here, so a single "added" line follows instead of a pair. It also
    // puts the record back for the fixture's destructor to remove.
    owner.doAdd(&record, true);

    // Two requests with a notification each make four lines, and the owner's own add makes the
    // fifth.
    ASSERT_EQ(capture.lines.size(), 5u);
    char const* const expected[] = {"Observer: change", "Owner: changed", "Observer: remove", "Owner: removed",
                                    "Owner: added"};
    for (std::size_t index = 0; index < capture.lines.size(); ++index)
    {
        EXPECT_EQ(capture.lines[index].severity, google::GLOG_INFO);
        // The same position as levels 10 to 19 have in the first test, so loud messages fall into
        // that band.
        EXPECT_EQ(capture.lines[index].line, 50);
        EXPECT_TRUE(startsWith(capture.lines[index].text, expected[index])) << capture.lines[index].text;
    }
}

// A record that is loud and whose changes are never significant.
class LoudQuiet : public Sample::Loud
{
public:
    // Never significant, which raises the level of a loud change from 10 to 20 and so makes it
    // depend on verbosity.
    static bool isSignificantChange(LoudQuiet const*, LoudQuiet const*) { return false; }
};

// Whether a change from one value to another writes its request and notification lines
// at the verbosity.
template <class T>
int changeLinesAt(int verbosity, int from, int to)
{
    class RecordView : public Message::View<T>
    {
    public:
        RecordView()
            : Message::Details::Agent("View")
        {
        }
    };
    T record;
    record.value = from;
    RecordView owner;
    RecordView observer;
    owner.doAdd(&record, true);
    observer.observe(&record);
    T value;
    value.value = to;

    // Created after the record was added and observed, so those steps leave no lines in the count.
    LogCapture capture(verbosity);
    observer.doChange(&record, &value);
    // Read before the clean-up below, which runs while the capture is still active and may write
    // lines of its own.
    int const lines = static_cast<int>(capture.lines.size());
    observer.forget(&record);
    owner.doRemove(&record);
    return lines;
}

TEST(ChangeLevelTest, InsignificantChangesAreLoggedTenLevelsHigher)
{
    // Plain records: 25; never significant: 35; loud: 10, loud and never significant: 20.
    EXPECT_EQ(changeLinesAt<Sample::Item>(2, 0, 1), 2);
    // Level 35 needs verbosity 3, so nothing appears at 2, where a plain change at 25 is already
    // written.
    EXPECT_EQ(changeLinesAt<Sample::Quiet>(2, 0, 1), 0);
    EXPECT_EQ(changeLinesAt<Sample::Quiet>(3, 0, 1), 2);
    // Level 20 is hidden at verbosity 1 and written at 2.
    EXPECT_EQ(changeLinesAt<LoudQuiet>(1, 0, 1), 0);
    EXPECT_EQ(changeLinesAt<LoudQuiet>(2, 0, 1), 2);
    // The rule compares the old value with the new one.
    EXPECT_EQ(changeLinesAt<Sample::Jumpy>(2, 0, 5), 2);
    // A step from 0 to 1 is insignificant and moves from 25 to 35, whereas 0 to 5 stays at 25.
    EXPECT_EQ(changeLinesAt<Sample::Jumpy>(2, 0, 1), 0);
    EXPECT_EQ(changeLinesAt<Sample::Jumpy>(3, 0, 1), 2);
    // The direction matters: 0 to 5 is significant, 5 to 0 is not.
    EXPECT_EQ(changeLinesAt<Sample::Jumpy>(2, 5, 0), 0);
}

TEST(ChangeLevelTest, SignificanceHelperDetectsTheDeclaration)
{
    using Message::Types::Details::IsSignificantChangeHelper;
    EXPECT_FALSE(IsSignificantChangeHelper<Sample::Item>::declared);
    EXPECT_TRUE(IsSignificantChangeHelper<Sample::Quiet>::declared);
    Sample::Jumpy low;
    Sample::Jumpy high;
    high.value = 2;
    EXPECT_TRUE(IsSignificantChangeHelper<Sample::Jumpy>::helper(&low, &high));
    // The same pair in reverse order gives the opposite answer, so old and new value must not be
    // swapped when the helper is called.
    EXPECT_FALSE(IsSignificantChangeHelper<Sample::Jumpy>::helper(&high, &low));
    // A type without its own rule treats the change as significant, which keeps its level at 25.
    EXPECT_TRUE(IsSignificantChangeHelper<Sample::Item>::helper(&low, &high));
}

// Has no serialization at all, so a message about it can print nothing but a hash of the pointer.
struct NotARecord
{
};

// Takes the dump function as a parameter and returns its output as text, so expected strings come
// from the logger itself rather than being spelled out here.
std::string printed(void (*dump)(std::ostream&, Serialize::ISerializable const*), Sample::Item const* record)
{
    std::ostringstream stream;
    dump(stream, record);
    return stream.str();
}

TEST(PrinterTest, EachMessageWritesItsWordAndItsDumps)
{
    namespace Types = Message::Types;
    using Types::Add;
    using Types::Added;
    using Types::Change;
    using Types::Changed;
    using Types::Remove;
    using Types::Removed;
    Sample::Item item;
    item.value = 3;
    Sample::Item value;
    value.value = 8;
    std::string const fullItem = printed(&Serialize::ILogger::fullDump, &item);
    // Generic, because each message type is a different template and they share only the stream
    // operator.
    auto text = [](auto const& message) {
        std::ostringstream stream;
        stream << message;
        return stream.str();
    };

    EXPECT_EQ(text(Add<Sample::Item>{&item, &item}), "add" + fullItem);
    EXPECT_EQ(text(Remove<Sample::Item>{&item, &item}), "remove" + fullItem);
    EXPECT_EQ(text(Added<Sample::Item>{&item}), "added" + fullItem);
    // Both records are passed, but the full dump of the first one alone is expected.
    EXPECT_EQ(text(Changed<Sample::Item>{&item, &value}), "changed" + fullItem);
    EXPECT_EQ(text(Removed<Sample::Item>{&item}), "removed" + fullItem);

    std::string const change = text(Change<Sample::Item>{&item, &value});
    std::string const fullValue = printed(&Serialize::ILogger::fullDump, &value);
    EXPECT_TRUE(startsWith(change, "change")) << change;
    EXPECT_EQ(change.substr(change.size() - fullValue.size()), fullValue);
    // Something must stand between the word and the full dump of the new value. Its exact content
    // is left open.
    EXPECT_GT(change.size(), std::string("change").size() + fullValue.size());

    NotARecord plain;
    std::ostringstream pointerHash;
    // The cast to void const* hashes the bare pointer, as expected for a type that is not a
    // record.
    Serialize::ILogger::hashDump(pointerHash, static_cast<void const*>(&plain));
    EXPECT_EQ(text(Types::Message<NotARecord>{&plain}), "message" + pointerHash.str());
    // A null record must still print the word. What follows it is not checked.
    EXPECT_TRUE(startsWith(text(Types::Message<Sample::Item>{nullptr}), "message"));
}

} // namespace
