/*
 * Sends messages from one bus participant to another in the same process and compares the handler
 * calls they cause. What sender or senderProtocol sends arrives at receiverProtocol, which calls
 * the recorder, and the recorder keeps one text line for each call. A START_FROM marker sent
 * behind each message lets collect() cut those lines into one group per message. Other tests look
 * at double registration, the ids that sending returns and what reaches the log.
 */
#include "Bazaar.h"
#include "DefaultProtocol.h"

#include "BusTestSupport.h"
#include "LogCapture.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zanvel;

namespace {

// What the protocol reported, one line per handler call.
class CommandRecorder : public App::DefaultProtocolEvents
{
public:
    void OnAddFiles(QStringList const& files) override
    {
        // The count tells one empty path from no path at all, which join() alone renders alike:
        // {""} gives "add  (1)", an empty list would give "add  (0)".
        events << QStringLiteral("add ") + files.join('|') + QStringLiteral(" (%1)").arg(files.size());
    }
    void OnChangedLocale(QString const& locale) override { events << QStringLiteral("locale ") + locale; }
    void OnStartFrom(QString const& from) override { events << QStringLiteral("start ") + from; }
    void OnErrorMessage(QByteArray const& data) override
    {
        // Percent encoding keeps control bytes visible in the expected text: a line break shows as
        // %0A.
        events << QStringLiteral("error ") + QString::fromUtf8(data.toPercentEncoding());
    }

    QStringList events;
};

// Two participants of one bus in this process; the receiver speaks the protocol.
class ProtocolBus
{
public:
    ProtocolBus()
        : sender(boost::make_shared<Bazaar::Context>("protocol", "Sender", nullptr, 0))
        , receiver(boost::make_shared<Bazaar::Context>("protocol", "Receiver", nullptr, 0))
        , senderProtocol(sender)
        , receiverProtocol(receiver)
    {
        receiverProtocol.RegisterEventHandler(&recorder);
    }

    // The recorder is declared after receiverProtocol and so destroyed before it; unregistering
    // here keeps the protocol from holding a pointer to a handler that is gone.
    ~ProtocolBus() { receiverProtocol.UnregisterEventHandler(&recorder); }

    // Ends what was sent so far with a START_FROM marker.
    void mark() { senderProtocol.StartFrom("Receiver", QStringLiteral("end %1").arg(marks_++)); }

    // The handler calls for each marked stretch in turn, once the last marker came.
    std::vector<QStringList> collect()
    {
        // Needs at least one mark() before. The number runs on through several collect() calls:
        // after four marks the last one is "start end 3".
        QString const last = QStringLiteral("start end %1").arg(marks_ - 1);
        EXPECT_TRUE(waitUntil([&] { return recorder.events.contains(last); }));
        std::vector<QStringList> calls(1);
        for (QString const& event : recorder.events)
        {
            // A marker closes the current group and opens the next, so a message without a handler
            // call still gets an empty group. Tested values must not begin with "end ", or they
            // would count as markers.
            if (event.startsWith(QLatin1String("start end ")))
                calls.emplace_back();
            else
                calls.back() << event;
        }
        // The last marker opened a group that nothing follows.
        calls.pop_back();
        recorder.events.clear();
        return calls;
    }

    std::vector<QStringList> callsFor(std::vector<QByteArray> const& messages)
    {
        for (QByteArray const& message : messages)
        {
            // Say() takes the bytes as they are, past the protocol's own formatting, so malformed
            // commands can be sent too.
            sender->Say("Receiver", message);
            mark();
        }
        return collect();
    }

    // Declared first, so it exists before the contexts are made and outlives them.
    RuntimeFolder folder;
    boost::shared_ptr<Bazaar::Context> sender;
    boost::shared_ptr<Bazaar::Context> receiver;
    App::DefaultProtocol senderProtocol;
    App::DefaultProtocol receiverProtocol;
    CommandRecorder recorder;

private:
    int marks_ = 0;
};

// One raw message and the recorder lines it must give, in order; an empty list means that no
// handler is called.
struct ProtocolCase
{
    char const* name;
    QByteArray data;
    QStringList calls;
};

QByteArray withZero(QByteArray const& before, QByteArray const& after)
{
    // The zero byte is built by count, since a string literal would be cut off at it.
    return before + QByteArray(1, '\0') + after;
}

} // namespace

TEST(DefaultProtocol, ReceivedCommandsGiveTheirHandlerCalls)
{
    // The value runs up to the closing bracket at the end of the message, so "x>y>" gives "x>y". A
    // line break behind the bracket or no bracket at all gives an error with the whole message,
    // while an unknown name or plain text gives nothing. A second marker inside the value gives
    // the first command's call and then an error.
    std::vector<ProtocolCase> const cases = {
        {"AddFiles", "<ADD_FILES:/a;/b>", {"add /a|/b (2)"}},
        {"EmptyValue", "<ADD_FILES:>", {"add  (1)"}},
        {"DoubleSeparator", "<ADD_FILES:/a;;/b>", {"add /a||/b (3)"}},
        {"ValueWithClosingBracket", "<START_FROM:x>y>", {"start x>y"}},
        {"LocaleChange", "<LOCALES_CHANGED:de_DE>", {"locale de_DE"}},
        {"LineBreakAfterCommand", "<ADD_FILES:/a>\n", {"error %3CADD_FILES%3A%2Fa%3E%0A"}},
        {"LowerCaseName", "<add_files:/a>", {}},
        {"NoMarker", "hello", {}},
        {"UnclosedCommand", "<START_FROM:abc", {"error %3CSTART_FROM%3Aabc"}},
        {"BytesAfterZero", withZero("<START_FROM:me>", "junk"), {"start me"}},
        {"LaterMarkerInValue", "<LOCALES_CHANGED:de<ADD_FILES:/x>",
         {"locale de<ADD_FILES:/x", "error %3CLOCALES_CHANGED%3Ade%3CADD_FILES%3A%2Fx%3E"}},
        {"Utf8Value", QStringLiteral("<START_FROM:Zanvel Framewell 3 \u00e9>").toUtf8(),
         {QStringLiteral("start Zanvel Framewell 3 \u00e9")}},
    };
    ProtocolBus bus;
    std::vector<QByteArray> messages;
    for (ProtocolCase const& c : cases)
        messages.push_back(c.data);
    std::vector<QStringList> const calls = bus.callsFor(messages);
    ASSERT_EQ(calls.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(calls[i], cases[i].calls) << cases[i].name;
}

// The receiver keeps empty paths, as the DoubleSeparator case shows, so the empty one here is
// dropped on the sending side. An empty list is still sent and arrives as one empty path.
TEST(DefaultProtocol, SentCommandsDropEmptyPathsAndKeepValues)
{
    ProtocolBus bus;
    bus.senderProtocol.AddFiles("Receiver", {"/a", "", "/c"});
    bus.mark();
    bus.senderProtocol.AddFiles("Receiver", {});
    bus.mark();
    bus.senderProtocol.ChangeLocale("Receiver", "fr_FR");
    bus.mark();
    bus.senderProtocol.StartFrom("Receiver", "path;with;semicolons");
    bus.mark();
    std::vector<QStringList> const calls = bus.collect();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], QStringList({"add /a|/c (2)"}));
    EXPECT_EQ(calls[1], QStringList({"add  (1)"}));
    EXPECT_EQ(calls[2], QStringList({"locale fr_FR"}));
    EXPECT_EQ(calls[3], QStringList({"start path;with;semicolons"}));
}

// The constructor of ProtocolBus has registered the recorder already, so this is its second time;
// the null handler must do no harm when the command arrives.
TEST(DefaultProtocol, HandlerRegisteredTwiceIsCalledOnce)
{
    ProtocolBus bus;
    bus.receiverProtocol.RegisterEventHandler(&bus.recorder);
    bus.receiverProtocol.RegisterEventHandler(nullptr);
    EXPECT_EQ(bus.callsFor({"<LOCALES_CHANGED:it>"}), std::vector<QStringList>({{"locale it"}}));
}

// Nothing may be sent before or between these calls, not even a mark(), as that would use up an
// id.
TEST(DefaultProtocol, SendingReturnsTheContextsIds)
{
    ProtocolBus bus;
    EXPECT_EQ(bus.senderProtocol.AddFiles("Receiver", {"/a"}), 1);
    EXPECT_EQ(bus.senderProtocol.ChangeLocale("Receiver", "de"), 2);
    EXPECT_EQ(bus.senderProtocol.StartFrom("Receiver", "me"), 3);
}

// What arrives may name the user's files: the log tells commands and sizes, never the text.
TEST(DefaultProtocol, TheLogNamesCommandsAndSizesButNoValues)
{
    ProtocolBus bus;
    LogCapture const log(30);
    // One accepted command, one that ends in an error and one text without a marker.
    std::vector<QStringList> const calls = bus.callsFor(
        {"<ADD_FILES:/home/user/secret-one.mp4;/home/user/secret-two.mp4>", "<START_FROM:secret-sender",
         "secret words"});
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].size(), 1);
    // Without this check an empty log would pass the loop.
    bool namedTheCommand = false;
    for (std::string const& text : log.texts())
    {
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
        namedTheCommand = namedTheCommand || text.find("ADD_FILES") != std::string::npos;
    }
    EXPECT_TRUE(namedTheCommand);
}
