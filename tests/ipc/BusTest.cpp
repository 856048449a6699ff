/*
 * Exercises the bus from both sides: contexts built inside the test process, whose callbacks land
 * in a recorder, talk over a Unix socket to helper processes that take commands and answer one
 * line at a time. The fixed context name decides the socket path, which is how the two sides meet.
 * Contexts of this process live on the test's thread, so tests wait by turning its event loop
 * until a condition holds, and they wait for a helper's line before a step that depends on it.
 * Some peers misbehave on purpose: they stay silent, drip bytes, announce too much, run as another
 * user or connect too early. The tests then check what the host logs, whom it still lists and
 * whether it still routes.
 */
#include "Bazaar.h"
#include "Packet.h"
#include "SocketLocation.h"

#include "BusTestSupport.h"
#include "LogCapture.h"

#include <QFile>
#include <QThread>
#include <QTimer>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Zanvel::Bazaar;

namespace {

// The dripping server in BusPeer.cpp writes the same name "test" into its packet, and one expected
// log text below spells it out, so a new name has to be changed there too.
QString const contextName = QStringLiteral("test");

QStringList participant(QString const& client, int flags = 0)
{
    // Three arguments select the participant form of the helper, in the order context, client,
    // flags. The flags travel as decimal text that the helper turns back with toInt().
    return {contextName, client, QString::number(flags)};
}

QStringList rawPeer(QString const& client)
{
    // The client "-" makes the raw peer connect without registering; another name is registered as
    // soon as it connects. The socket path is worked out here and passed on as text.
    return {QStringLiteral("--raw"), SocketPath(contextName), contextName, client};
}

// A context of the test process with its own recorder.
struct Participant
{
    // The context is constructed here in full, so whatever connecting does synchronously, such as
    // logging a refusal, has happened once a Participant exists.
    explicit Participant(QString const& client, int flags = 0)
        : recorder(boost::make_shared<Recorder>())
        , context(contextName, client, recorder, flags)
    {
    }

    // Waits for the exact list, order included: names must be given in byte order, and an
    // additional member keeps the condition false.
    bool waitMembers(QStringList const& names)
    {
        return waitUntil([&] { return context.Members() == names; });
    }

    // Declared before the context because members are built in this order and destroyed in
    // reverse: the context receives a finished recorder and goes away first.
    boost::shared_ptr<Recorder> recorder;
    Context context;
};

bool loggedStart(LogCapture const& log, std::string const& start)
{
    // A capture has to be created before the step that should log. Comparing only the beginning
    // lets a test ignore the variable end of a message; rfind with position 0 looks nowhere else
    // in the text.
    auto const texts = log.texts(google::GLOG_INFO);
    return std::any_of(texts.begin(), texts.end(), [&](std::string const& text) { return text.rfind(start, 0) == 0; });
}

// Contexts that a test declares as locals are destroyed before the fixture's members, so a host in
// the test body goes while its helpers may still run.
class BusFixture : public ::testing::Test
{
protected:
    // Starts a helper that the fixture owns. The returned pointer stays valid until the end of the
    // test, because a growing vector moves the unique_ptrs and not the processes they point to.
    HelperProcess* peer(QStringList const& arguments)
    {
        peers_.emplace_back(new HelperProcess(QStringLiteral(BUS_PEER), arguments));
        return peers_.back().get();
    }

    // Comes before the helpers so that it is destroyed after them and the folder outlasts the
    // processes started under it.
    RuntimeFolder folder_;
    std::vector<std::unique_ptr<HelperProcess>> peers_;
};

// Nanoseconds this thread has spent ready to run while it waited for a processor, by the
// kernel's count; 0 where the kernel does not tell.
long long waitedForAProcessorNs()
{
    // The first number is the time spent running and the second the time spent waiting in the run
    // queue, so the first is read only to reach the second. The path names the calling thread,
    // which must therefore be the one being measured.
    std::ifstream stat("/proc/thread-self/schedstat");
    long long running = 0;
    long long waiting = 0;
    stat >> running >> waiting;
    // A file that can't be opened or holds fewer than two numbers leaves the stream failed. Every
    // reading is then 0 and LoopWatch subtracts nothing.
    return stat ? waiting : 0;
}

// The longest this thread went without turning its event loop while the watch lived, by the
// ticks of a 5 ms timer. Time the thread spent waiting for a processor on a busy machine is
// left out: what is counted is the time the code ran or sat blocked.
class LoopWatch
{
public:
    using Clock = std::chrono::steady_clock;

    // Both baselines are taken before the timer starts, so the first tick measures from the
    // construction of the watch.
    LoopWatch()
        : last_(Clock::now())
        , lastWaited_(waitedForAProcessorNs())
    {
        // The timer fires only when this thread's loop turns, so the distance between two ticks
        // shows how long the loop was held. The lambda may capture this because the timer is a
        // member and ends with the watch.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            Clock::time_point const now = Clock::now();
            long long const waited = waitedForAProcessorNs();
            // With 130 ms between two ticks and a waiting count that grew by 90 ms, 40 ms are held
            // against the code. Where the kernel gives no count, the full 130 ms are.
            Clock::duration const held = (now - last_) - std::chrono::nanoseconds(waited - lastWaited_);
            longest_ = std::max(longest_, held);
            // Both baselines move together; otherwise waiting time from an earlier gap would be
            // subtracted again from the next one.
            last_ = now;
            lastWaited_ = waited;
        });
        // An undisturbed loop yields gaps of about 5 ms, far below the bound of 100 ms.
        timer_.start(5);
    }

    long long LongestMs() const
    {
        // Covers the gaps that a tick has closed so far. The cast cuts off fractions, so 99.9 ms
        // reads as 99.
        return std::chrono::duration_cast<std::chrono::milliseconds>(longest_).count();
    }

private:
    QTimer timer_;
    Clock::time_point last_;
    long long lastWaited_ = 0;
    Clock::duration longest_{0};
};

// The dripping peers send one byte every 200 ms, so a thread that waited for the next one would
// hold its loop for most of that. Half of it leaves room for the pauses of a crowded machine,
// among them the time a virtual processor is stolen from, which counts as running.
constexpr long long stallBoundMs = 100;

using BusMembership = BusFixture;
using BusDelivery = BusFixture;
using BusElection = BusFixture;
using BusSafety = BusFixture;
using BusRegistration = BusFixture;
using BusJoining = BusFixture;

} // namespace

TEST_F(BusMembership, HostListsItselfAfterOneEventPassWithoutTellingItself)
{
    Participant host(QStringLiteral("H"));
    // The constructor returns before the host has listed itself; that takes a turn of the event
    // loop.
    EXPECT_TRUE(host.context.Members().isEmpty());
    ASSERT_TRUE(host.waitMembers({QStringLiteral("H")}));
    // Gives a stray notice time to arrive, since the next check is that nothing was heard.
    pumpAWhile();
    EXPECT_TRUE(host.recorder->events.isEmpty());
}

// The joiner is told about itself as well as about the host, and both notices come before "ready",
// which the helper prints once its context is constructed. The host hears only about the joiner.
TEST_F(BusMembership, JoinerHearsEveryMemberAndTheHostHearsTheJoiner)
{
    Participant host(QStringLiteral("H"));
    ASSERT_TRUE(host.waitMembers({QStringLiteral("H")}));
    HelperProcess* joiner = peer(participant(QStringLiteral("P")));
    EXPECT_EQ(joiner->expect(QStringLiteral("new ")), QStringLiteral("new H"));
    EXPECT_EQ(joiner->expect(QStringLiteral("new ")), QStringLiteral("new P"));
    EXPECT_EQ(joiner->expect(QStringLiteral("ready")), QStringLiteral("ready H,P"));
    EXPECT_TRUE(waitUntil([&] { return host.recorder->heard(QStringLiteral("new P")); }));
    EXPECT_EQ(host.context.Members(), QStringList({QStringLiteral("H"), QStringLiteral("P")}));

    joiner->send(QStringLiteral("exit"));
    // The exit command ends the helper's event loop normally, hence the code 0, in contrast to the
    // tests that kill a peer.
    EXPECT_EQ(joiner->finish(), 0);
    EXPECT_TRUE(waitUntil([&] { return host.recorder->heard(QStringLiteral("quit P")); }));
    EXPECT_EQ(host.context.Members(), QStringList({QStringLiteral("H")}));
}

TEST_F(BusMembership, SamePairTwiceInOneProcessFailsTheSecond)
{
    Participant first(QStringLiteral("A"));
    LogCapture log;
    // The refused context remains a valid object with an empty member list, so the refusal shows
    // in the log and not as an exception.
    Participant second(QStringLiteral("A"));
    EXPECT_TRUE(loggedStart(log, "The context name test is already in use with the client name A"));
    // A third client proves that the refusal left the first one working and that the second did
    // not slip into the list.
    Participant other(QStringLiteral("B"));
    EXPECT_TRUE(first.waitMembers({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(second.context.Members().isEmpty());
}

// The expected order follows the byte values: "B" (0x42) precedes "a" (0x61), and "a" precedes
// "ab" because it is its prefix. A locale-aware order would put the letters differently.
TEST_F(BusMembership, StatusListsMembersInByteOrder)
{
    Participant host(QStringLiteral("b"));
    peer(participant(QStringLiteral("B")))->expect(QStringLiteral("ready"));
    peer(participant(QStringLiteral("a")))->expect(QStringLiteral("ready"));
    // A raw peer prints the names as they stand in the body of the STATUS, so the order seen is
    // the one sent and not one made by a receiving context.
    HelperProcess* raw = peer(rawPeer(QStringLiteral("ab")));
    raw->expect(QStringLiteral("registered"));
    raw->send(QStringLiteral("status"));
    EXPECT_EQ(raw->expect(QStringLiteral("status")), QStringLiteral("status B,a,ab,b"));
}

TEST_F(BusMembership, DuplicateNameIsRefusedAndTheFirstKeepsIt)
{
    Participant host(QStringLiteral("H"));
    HelperProcess* first = peer(participant(QStringLiteral("P")));
    // Settles who holds the name before the second peer asks for it.
    first->expect(QStringLiteral("ready H,P"));
    LogCapture log;
    HelperProcess* second = peer(participant(QStringLiteral("P")));
    EXPECT_EQ(second->expect(QStringLiteral("ready")), QStringLiteral("ready"));
    // The line comes from the host in this process, where the capture can see it. The spelling has
    // to match the logged text letter by letter.
    EXPECT_TRUE(loggedStart(log, "The client with the name \"P\" has alredy connected"));
    // Shows that the name still leads to the first peer after the refused attempt.
    host.context.Say(QStringLiteral("P"), "still yours");
    EXPECT_EQ(first->expect(QStringLiteral("message")), QStringLiteral("message H still yours"));
}

TEST_F(BusMembership, DepartedPeersAreNotListed)
{
    Participant host(QStringLiteral("H"));
    HelperProcess* gone = peer(participant(QStringLiteral("G")));
    gone->expect(QStringLiteral("ready G,H"));
    // Ends the peer without its exit command, so the host can learn of it only from the broken
    // connection.
    gone->kill();
    // The raw peer may connect only after the host has noticed the loss; otherwise its STATUS
    // could still carry G.
    ASSERT_TRUE(host.waitMembers({QStringLiteral("H")}));
    HelperProcess* raw = peer(rawPeer(QStringLiteral("R")));
    raw->expect(QStringLiteral("registered"));
    raw->send(QStringLiteral("status"));
    EXPECT_EQ(raw->expect(QStringLiteral("status")), QStringLiteral("status H,R"));
}

TEST_F(BusDelivery, IdsCountPerContextFromOne)
{
    Participant first(QStringLiteral("A"));
    Participant second(QStringLiteral("B"));
    // Say returns the id at once, before there is a result, so the counting can be checked without
    // waiting for delivery.
    EXPECT_EQ(first.context.Say(QStringLiteral("B"), "1"), 1);
    EXPECT_EQ(first.context.Say(QStringLiteral("B"), "2"), 2);
    EXPECT_EQ(first.context.Say(QStringLiteral("B"), "3"), 3);
    // The second context starts at 1 again, although the first has already used three ids on the
    // same bus.
    EXPECT_EQ(second.context.Say(QStringLiteral("A"), "1"), 1);
}

TEST_F(BusDelivery, MessagesTravelBothWaysWithTheirResults)
{
    Participant host(QStringLiteral("H"));
    HelperProcess* other = peer(participant(QStringLiteral("P")));
    other->expect(QStringLiteral("ready H,P"));
    long long const id = host.context.Say(QStringLiteral("P"), "hello there");
    EXPECT_EQ(other->expect(QStringLiteral("message")), QStringLiteral("message H hello there"));
    // The result carries the id that Say returned, which is how a sender matches the two.
    EXPECT_TRUE(waitUntil([&] { return host.recorder->heard(QStringLiteral("result %1 OK").arg(id)); }));

    other->send(QStringLiteral("say H hi"));
    // The helper has its own context and so its own count: its first message is 1 whatever the
    // host has sent.
    EXPECT_EQ(other->expect(QStringLiteral("id")), QStringLiteral("id 1"));
    EXPECT_TRUE(waitUntil([&] { return host.recorder->heard(QStringLiteral("message P hi")); }));
    EXPECT_EQ(other->expect(QStringLiteral("result")), QStringLiteral("result 1 OK"));
}

TEST_F(BusDelivery, AbsentRecipientIsReported)
{
    Participant host(QStringLiteral("H"));
    long long const id = host.context.Say(QStringLiteral("Nobody"), "x");
    EXPECT_TRUE(waitUntil([&] { return host.recorder->heard(QStringLiteral("result %1 NO RECIPIENT").arg(id)); }));
}

TEST_F(BusDelivery, MessagesWaitForTheHoldAfterConnecting)
{
    // Taken before the host exists, so the measured time is never shorter than the hold has
    // lasted. On a slow machine the check for silence is skipped instead of failing.
    auto const start = std::chrono::steady_clock::now();
    Participant host(QStringLiteral("H"));
    host.context.Say(QStringLiteral("H"), "to myself");
    for (int round = 0; round < 5; ++round)
        pumpOnce();
    // Checked only while the hold surely lasts.
    if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(250))
    {
        EXPECT_TRUE(host.recorder->events.isEmpty());
    }
    EXPECT_TRUE(waitUntil([&] { return host.recorder->heard(QStringLiteral("message H to myself")); }));
    // Not waited for: once the message has been heard, its result must have been heard too.
    EXPECT_TRUE(host.recorder->heard(QStringLiteral("result 1 OK")));
}

TEST_F(BusDelivery, MembersOnlyWaitsForTheRecipientOrDropsTheMessage)
{
    {
        Participant host(QStringLiteral("H"), Context::MEMBERS_ONLY);
        host.context.Say(QStringLiteral("Late"), "waited for you");
        host.context.Say(QStringLiteral("Never"), "dropped");
        ASSERT_TRUE(host.waitMembers({QStringLiteral("H")}));
        pumpAWhile();
        // With MEMBERS_ONLY an absent recipient brings no "NO RECIPIENT" result; the message stays
        // pending without a word to the listener.
        EXPECT_TRUE(host.recorder->events.isEmpty());
        HelperProcess* late = peer(participant(QStringLiteral("Late")));
        EXPECT_EQ(late->expect(QStringLiteral("message")), QStringLiteral("message H waited for you"));
        // The message to "Late" was the first one said, so its id is 1.
        EXPECT_TRUE(waitUntil([&] { return host.recorder->heard(QStringLiteral("result 1 OK")); }));
        late->send(QStringLiteral("exit"));
        late->finish();
    }
    // Reaching this line is the check: the host was destroyed at the end of the block with the
    // message to "Never" still pending, and a destructor that waited for it would hang here.
    SUCCEED() << "the context went without waiting for \"Never\"";
}

TEST_F(BusElection, SurvivorsElectANewHostAndReportTheOldOne)
{
    // Started first and awaited, so that this process is the host and killing it takes the server
    // away from the other two.
    HelperProcess* oldHost = peer(participant(QStringLiteral("H")));
    oldHost->expect(QStringLiteral("ready"));
    Participant survivor(QStringLiteral("A"));
    HelperProcess* other = peer(participant(QStringLiteral("B")));
    other->expect(QStringLiteral("ready A,B,H"));
    ASSERT_TRUE(survivor.waitMembers({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("H")}));

    auto const killed = std::chrono::steady_clock::now();
    oldHost->kill();
    EXPECT_TRUE(waitUntil([&] { return survivor.context.Members() == QStringList({"A", "B"}); }));
    auto const elected = std::chrono::steady_clock::now();
    // Checked without waiting: by the time the list has lost H, the notice must have been given.
    EXPECT_TRUE(survivor.recorder->heard(QStringLiteral("quit H")));
    EXPECT_EQ(other->expect(QStringLiteral("quit")), QStringLiteral("quit H"));
    // Recorded in the test report for comparison only; no limit is set on it here.
    RecordProperty("election_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elected - killed).count()));

    // A message with its result proves that the survivors are joined by a working server and do
    // not merely list each other.
    long long const id = survivor.context.Say(QStringLiteral("B"), "after the election");
    EXPECT_EQ(other->expect(QStringLiteral("message")), QStringLiteral("message A after the election"));
    EXPECT_TRUE(waitUntil([&] { return survivor.recorder->heard(QStringLiteral("result %1 OK").arg(id)); }));
}

TEST_F(BusElection, StaleSocketFileIsReplaced)
{
    QByteArray const path = QFile::encodeName(SocketPath(contextName));
    int const stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The zeroed structure supplies the terminating null, so the path must be shorter than
    // sun_path; std::copy checks no length.
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Closing a bound Unix socket leaves its file behind. What remains is a path that exists but
    // refuses connections, as after a host that died.
    close(stale);
    ASSERT_TRUE(QFile::exists(path));

    Participant host(QStringLiteral("H"));
    EXPECT_TRUE(host.waitMembers({QStringLiteral("H")}));
}

TEST_F(BusElection, NoServerFlagFailsWithoutAServerForGood)
{
    LogCapture log;
    // Must come before the host exists, since the flag matters only when no server is there to
    // connect to.
    Participant lonely(QStringLiteral("N"), Context::NO_SERVER);
    EXPECT_TRUE(loggedStart(log, "Can't connect to a server and the NO SERVER flag is set (N): 0"));
    Participant host(QStringLiteral("H"));
    ASSERT_TRUE(host.waitMembers({QStringLiteral("H")}));
    // Leaves time for a late attempt to join; the context that failed must stay out even though a
    // server now runs.
    pumpAWhile();
    EXPECT_EQ(host.context.Members(), QStringList({QStringLiteral("H")}));
    EXPECT_TRUE(lonely.context.Members().isEmpty());
}

TEST_F(BusSafety, PeerThatStopsReadingIsClosedWithoutBlockingTheHost)
{
    Participant host(QStringLiteral("H"));
    // A raw peer reads from its socket only on command and gets none here, so what the host sends
    // it piles up.
    HelperProcess* slow = peer(rawPeer(QStringLiteral("Slow")));
    slow->expect(QStringLiteral("registered"));
    HelperProcess* sender = peer(participant(QStringLiteral("S")));
    sender->expect(QStringLiteral("ready"));
    // The second leaves more than the bound unsent; the third finds it so and closes.
    for (int i = 0; i < 3; ++i)
        sender->send(QStringLiteral("say Slow big:12582912"));
    EXPECT_TRUE(waitUntil([&] { return host.recorder->heard(QStringLiteral("quit Slow")); }));
    EXPECT_TRUE(sender->expect(QStringLiteral("result")).endsWith(QStringLiteral(" OK")));
    // Only the arrival of a second result is checked, because its outcome may differ from the
    // first.
    EXPECT_FALSE(sender->expect(QStringLiteral("result")).isEmpty());
    // The host still routes.
    long long const id = host.context.Say(QStringLiteral("S"), "still here");
    EXPECT_EQ(sender->expect(QStringLiteral("message")), QStringLiteral("message H still here"));
    EXPECT_TRUE(waitUntil([&] { return host.recorder->heard(QStringLiteral("result %1 OK").arg(id)); }));
}

// A host whose thread turns its loop slowly, as on a crowded machine, still takes in a large
// message that its peer sends at once: only a packet that stops coming is dropped.
TEST_F(BusSafety, LargeMessageReachesASlowHost)
{
    Participant host(QStringLiteral("H"));
    HelperProcess* sender = peer(participant(QStringLiteral("S")));
    // The join is completed at normal speed, so the slow loop affects only the large message.
    ASSERT_EQ(sender->expect(QStringLiteral("ready")), QStringLiteral("ready H,S"));
    QTimer slowLoop;
    // A timer of 0 ms fires on each pass of the loop, which makes a pass last at least 8 ms. At
    // most 125 such passes fit into one second, about the time after which a dripping peer is
    // dropped.
    QObject::connect(&slowLoop, &QTimer::timeout, [] { QThread::msleep(8); });
    slowLoop.start(0);
    int const size = 12 * 1024 * 1024;
    sender->send(QStringLiteral("say H big:%1").arg(size));
    // The recorded message is compared whole, so a lost or cut piece of the 12582912 bytes would
    // fail the test.
    QString const expected = QStringLiteral("message S ") + QString(size, QLatin1Char('b'));
    EXPECT_TRUE(waitUntil([&] { return host.recorder->heard(expected); }));
    EXPECT_FALSE(host.recorder->heard(QStringLiteral("quit S")));
}

TEST_F(BusRegistration, ConnectionThatNeverRegistersNeitherStopsTheHostNorStays)
{
    Participant host(QStringLiteral("H"));
    ASSERT_TRUE(host.waitMembers({QStringLiteral("H")}));
    HelperProcess* silent = peer(rawPeer(QStringLiteral("-")));
    silent->expect(QStringLiteral("connected"));
    HelperProcess* other = peer(participant(QStringLiteral("P")));
    EXPECT_EQ(other->expect(QStringLiteral("ready")), QStringLiteral("ready H,P"));
    host.context.Say(QStringLiteral("P"), "while one waits");
    EXPECT_EQ(other->expect(QStringLiteral("message")), QStringLiteral("message H while one waits"));
    // Since the log is captured only from here, the drop must come after the exchange above: P
    // joined and was served while the silent connection was still open.
    LogCapture log;
    // The raw peer waits up to 10 seconds for the disconnection before it would answer "open".
    silent->send(QStringLiteral("closed?"));
    EXPECT_EQ(silent->expect(QStringLiteral("closed")), QStringLiteral("closed"));
    EXPECT_TRUE(loggedStart(log, "A connection did not register in time"));
}

// A peer that sends part of a packet and then one byte every 200 ms is dropped about a second
// after its first byte, whether it registers or sends a message, and meanwhile the host's
// thread goes on turning its event loop.
TEST_F(BusSafety, PeerThatSendsPartOfAPacketIsDroppedWithoutStallingTheHost)
{
    Participant host(QStringLiteral("H"));
    ASSERT_TRUE(host.waitMembers({QStringLiteral("H")}));
    struct Case
    {
        char const* packet;
        char const* client;
    };
    // The registration is dripped over a connection that has not registered, while the message
    // needs a peer that is already a member.
    for (Case const& c : {Case{"registration", "-"}, Case{"message", "Slow"}})
    {
        SCOPED_TRACE(c.packet);
        HelperProcess* dripper = peer(rawPeer(QString::fromLatin1(c.client)));
        if (QLatin1String(c.client) != QLatin1String("-"))
            ASSERT_TRUE(host.waitMembers({QStringLiteral("H"), QString::fromLatin1(c.client)}));
        // A new watch for each case, so that a stall is charged to the packet that caused it. It
        // ticks only while the waits below turn this thread's loop.
        LoopWatch const watch;
        auto const start = std::chrono::steady_clock::now();
        // Sends 30 bytes at once and then one every 200 ms, so about 35 are out after a second.
        // The packet must be longer than that, or the peer would finish and print "dripped"
        // instead of "closed".
        dripper->send(QStringLiteral("drip %1 30").arg(QLatin1String(c.packet)));
        EXPECT_EQ(dripper->expect(QStringLiteral("closed")), QStringLiteral("closed"));
        auto const dropped = std::chrono::steady_clock::now() - start;
        EXPECT_LT(watch.LongestMs(), stallBoundMs);
        // The clock started before the first byte was sent, so a drop a full second after that
        // byte can't measure less than 1000 ms. The upper limit leaves room for the exchange with
        // the helper.
        EXPECT_GE(dropped, std::chrono::milliseconds(1000));
        EXPECT_LT(dropped, std::chrono::milliseconds(3000));
        EXPECT_TRUE(host.waitMembers({QStringLiteral("H")}));
    }
    HelperProcess* other = peer(participant(QStringLiteral("P")));
    other->expect(QStringLiteral("ready"));
    host.context.Say(QStringLiteral("P"), "still routing");
    EXPECT_EQ(other->expect(QStringLiteral("message")), QStringLiteral("message H still routing"));
}

TEST_F(BusSafety, OversizedAnnouncementClosesTheConnection)
{
    Participant host(QStringLiteral("H"));
    HelperProcess* big = peer(rawPeer(QStringLiteral("Big")));
    big->expect(QStringLiteral("registered"));
    ASSERT_TRUE(host.waitMembers({QStringLiteral("Big"), QStringLiteral("H")}));
    // The header announces a body of 0x7fffffff bytes, that is 2147483647, but only 64 bytes
    // follow it.
    big->send(QStringLiteral("oversize"));
    big->expect(QStringLiteral("sent"));
    big->send(QStringLiteral("closed?"));
    EXPECT_EQ(big->expect(QStringLiteral("closed")), QStringLiteral("closed"));
    EXPECT_TRUE(host.waitMembers({QStringLiteral("H")}));
}

TEST_F(BusSafety, ConnectionOfAnotherUserIsDroppedUnread)
{
    // Only root can start a helper that then switches to another user.
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to start a peer of another user";
    Participant host(QStringLiteral("H"));
    ASSERT_TRUE(host.waitMembers({QStringLiteral("H")}));
    // Open the folder and the socket to the other user, so that only the peer check stands.
    chmod(QFile::encodeName(folder_.path()).constData(), 0755);
    chmod(QFile::encodeName(SocketPath(contextName)).constData(), 0777);
    LogCapture log;
    HelperProcess* stranger = peer(QStringList{QStringLiteral("--uid"), QStringLiteral("65534")} + rawPeer("Nobody"));
    // The peer says this after writing, whether or not the host accepts it, so the line only shows
    // that the connection was made.
    stranger->expect(QStringLiteral("registered"));
    stranger->send(QStringLiteral("closed?"));
    EXPECT_EQ(stranger->expect(QStringLiteral("closed")), QStringLiteral("closed"));
    EXPECT_TRUE(loggedStart(log, "Dropped a connection of the user 65534"));
    // A registration that had been read after all would appear in the list during this time.
    pumpAWhile();
    EXPECT_EQ(host.context.Members(), QStringList({QStringLiteral("H")}));
}

namespace {

// Run on the host's thread right after its server starts to listen, before the host connects
// its own socket; empty outside the test that sets it.
std::function<void()> afterListen;

// A process that waits for the word and then connects to the server at the path and registers
// under the given name, then stays. Its connection is in the server's queue before `go` returns.
class Intruder
{
public:
    Intruder(QString const& path, QByteArray const& context, QByteArray const& name)
    {
        // One pipe carries the word to the child and the other its answer. If either can't be
        // made, pid_ stays -1 and go() returns false.
        int go[2];
        int connected[2];
        if (pipe(go) != 0 || pipe(connected) != 0)
            return;
        QByteArray const socketPath = QFile::encodeName(path);
        // Prepared before the fork, so the child needs only a copy and system calls. A
        // registration is a message with the id 0 and an empty recipient, and its data is the
        // name.
        QByteArray const registration = CreatePacket(context, commandMessage, CreateBodyMessage(0, "", name));
        pid_ = fork();
        if (pid_ == 0)
        {
            char word = 0;
            if (read(go[0], &word, 1) != 1)
                _exit(1);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
            int const s = socket(AF_UNIX, SOCK_STREAM, 0);
            // Connecting to a Unix stream socket succeeds once the connection is queued, without
            // an accept. That is essential here, because the host's thread is blocked in go() and
            // can't accept.
            bool const sent = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
                && write(s, registration.constData(), registration.size()) == registration.size();
            // The answer follows the write, so the registration is already queued when the parent
            // reads it. After that, pause() keeps the connection open until the destructor kills
            // the process.
            if (write(connected[1], sent ? "y" : "n", 1) == 1 && sent)
                pause();
            // _exit leaves without running the exit handlers and static destructors that the child
            // inherited from the test process.
            _exit(0);
        }
        close(go[0]);
        // With the parent's copy closed, a child that dies without answering ends the pipe, and
        // go() reads nothing instead of waiting forever.
        close(connected[1]);
        go_ = go[1];
        connected_ = connected[0];
    }

    ~Intruder()
    {
        close(go_);
        close(connected_);
        // The check matters: kill with -1 would signal every process this user may signal. waitpid
        // then collects the child so that no zombie remains.
        if (pid_ > 0)
        {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Lets the process connect and waits until it has; whether it could.
    bool go()
    {
        char answer = 0;
        return pid_ > 0 && write(go_, "g", 1) == 1 && read(connected_, &answer, 1) == 1 && answer == 'y';
    }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    int connected_ = -1;
};

} // namespace

// The server's listen of this process: what the test arranged runs the moment it listens.
extern "C" int listen(int fd, int backlog)
{
    using Listen = int (*)(int, int);
    // This definition takes precedence over the C library's for dynamically linked callers, and
    // RTLD_NEXT finds the real one behind it. It is looked up once and kept.
    static Listen const real = reinterpret_cast<Listen>(dlsym(RTLD_NEXT, "listen"));
    int const result = real(fd, backlog);
    // The hook runs only after a successful listen, when there is a queue to connect to. While it
    // is empty, the call passes straight through.
    if (result == 0 && afterListen)
        afterListen();
    return result;
}

TEST_F(BusSafety, PeerAheadOfTheHostsOwnConnectionCannotTakeItsName)
{
    // Forked before the host exists, so the child inherits none of the host's sockets. It claims
    // the same name, "H", that the host will use.
    Intruder intruder(SocketPath(contextName), contextName.toUtf8(), "H");
    bool intruded = false;
    afterListen = [&] { intruded = intruder.go(); };
    LogCapture log;
    {
        auto const recorder = boost::make_shared<Recorder>();
        Context host(contextName, QStringLiteral("H"), recorder, 0);
        // Cleared as soon as the constructor has listened. The hook refers to locals of this test,
        // and a second go() would wait for an answer from a child that is already paused.
        afterListen = nullptr;
        ASSERT_TRUE(intruded);
        EXPECT_TRUE(waitUntil([&] { return host.Members() == QStringList({"H"}); }));
        EXPECT_TRUE(loggedStart(log, "A participant connected before the host's own connection"));
        // The name must lead to the real host: a message to "H" has to reach this recorder and not
        // the intruder.
        host.Say(QStringLiteral("H"), "mine");
        EXPECT_TRUE(waitUntil([&] { return recorder->heard(QStringLiteral("message H mine")); }));
        EXPECT_EQ(host.Members(), QStringList({"H"}));
    }
}

TEST_F(BusSafety, ServerOfAnotherUserIsNotJoined)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to start a server of another user";
    // Lets the other user create its socket in the folder. That server also opens its socket to
    // everyone, so the refusal comes from the check of its owner and not from file permissions.
    chmod(QFile::encodeName(folder_.path()).constData(), 0777);
    HelperProcess* stranger = peer({QStringLiteral("--uid"), QStringLiteral("65534"), QStringLiteral("--server"),
                                    SocketPath(contextName)});
    stranger->expect(QStringLiteral("listening"));
    LogCapture log;
    Participant host(QStringLiteral("H"));
    EXPECT_TRUE(loggedStart(log, "The server at " + SocketPath(contextName).toStdString() + " belongs to another user (65534)"));
    // Having refused the foreign server, the context still ends up as host of its own.
    EXPECT_TRUE(host.waitMembers({QStringLiteral("H")}));
}

TEST_F(BusJoining, ServerThatAnswersByTheByteReleasesTheJoinerWithoutStallingIt)
{
    HelperProcess* dripping = peer({QStringLiteral("--server-drip"), SocketPath(contextName)});
    dripping->expect(QStringLiteral("listening"));
    LogCapture log;
    LoopWatch const watch;
    auto const start = std::chrono::steady_clock::now();
    // Construction returns only when the joiner gives up. The server's steady trickle of bytes
    // must not prolong that wait, which the limit of 3 seconds below checks.
    Participant joiner(QStringLiteral("J"));
    auto const released = std::chrono::steady_clock::now() - start;
    EXPECT_LT(watch.LongestMs(), stallBoundMs);
    EXPECT_LT(released, std::chrono::milliseconds(3000));
    EXPECT_TRUE(loggedStart(log, "No answer of the server to the registration of J"));
    // The unfinished STATUS names D and J, but nothing of it may reach the member list.
    EXPECT_TRUE(joiner.context.Members().isEmpty());
}

TEST_F(BusJoining, ServerThatNeverAnswersReleasesTheJoiner)
{
    // This server listens but sends nothing, so the connection succeeds and only the answer is
    // missing.
    HelperProcess* mute = peer({QStringLiteral("--server"), SocketPath(contextName)});
    mute->expect(QStringLiteral("listening"));
    LogCapture log;
    Participant joiner(QStringLiteral("J"));
    EXPECT_TRUE(loggedStart(log, "No answer of the server to the registration of J"));
    EXPECT_TRUE(joiner.context.Members().isEmpty());
}
