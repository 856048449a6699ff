// Publications per second of one Changed notification to 1, 10 and 100 subscribers, with
// the message log off and with verbose logging on (into a sink that drops the lines), beside
// a direct Qt signal with as many connected slots.

#include "Message/Publisher.h"
#include "Message/Subscriber.h"
#include "Message/Types/Messages.h"
#include "serialize/FieldOperations.h"

#include <QCoreApplication>
#include <QObject>

#include <glog/logging.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A record with a single int, so little besides the notification itself is measured. Its four
// overrides hand the object to the Serialize helpers under one name.
class BenchRecord : public virtual Serialize::ISerializable
{
public:
    std::string GetNameInArchive() const override { return "BenchRecord"; }
    void Serialize(Serialize::ISerializer& s) const override { Serialize::writeBody(s, *this, "BenchRecord"); }
    void Deserialize(Serialize::IDeserializer& d) override { Serialize::readBody(d, *this, "BenchRecord"); }
    void Logging(Serialize::ILogger& l) const override { Serialize::logBody(l, *this, "BenchRecord"); }

    // Self is deduced, so the same field list can take a const record or a mutable one.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("value") & self.value;
    }

    int value = 0;
};

using Changed = Message::Types::Changed<BenchRecord>;

class Listener : public Message::Subscriber<Changed>
{
public:
    // Agent is not a direct base here, so naming it in the initializer list is legal only because
    // it is a virtual base, which the most derived class has to construct.
    Listener()
        : Message::Details::Agent(std::string("Listener"))
    {
    }

    void notify(Changed const&) override { ++received; }

    long long received = 0;
};

class Announcer : public Message::Publisher<Changed>
{
public:
    Announcer()
        : Message::Details::Agent(std::string("Announcer"))
    {
    }
};

class Emitter : public QObject
{
    Q_OBJECT

signals:
    void changed(BenchRecord const* target, BenchRecord const* old);
};

class Slot : public QObject
{
    Q_OBJECT

public slots:
    // Does the same work as Listener::notify, one increment, so that the two timings differ in
    // delivery and not in the receiver.
    void onChanged(BenchRecord const*, BenchRecord const*) { ++received; }

public:
    long long received = 0;
};

// Drops every line, so verbose logging costs its formatting but not the disk or console.
class NullSink : public google::LogSink
{
public:
    void send(google::LogSeverity, char const*, char const*, int, google::LogMessageTime const&, char const*,
              size_t) override
    {
    }
};

using Clock = std::chrono::steady_clock;

// Repeats the call in growing batches until a batch takes long enough; nanoseconds per call.
template <class Call>
double nanosecondsPerCall(Call call)
{
    constexpr auto enough = std::chrono::milliseconds(80);
    // Only the last batch counts. At 1000 ns a call, 65536 calls take about 66 ms and are
    // discarded, then 131072 take about 131 ms and give the result.
    for (long long batch = 256;; batch *= 2)
    {
        auto const start = Clock::now();
        for (long long index = 0; index < batch; ++index)
            call();
        auto const elapsed = Clock::now() - start;
        if (elapsed >= enough)
            return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(batch);
    }
}

struct Row
{
    double ours;
    double qt;
};

// Needs at least one subscriber, because front() is called on both vectors. The records are
// declared before the listeners and so outlive them.
Row measure(int subscribers)
{
    BenchRecord record;
    BenchRecord old;
    Announcer announcer;
    std::vector<std::unique_ptr<Listener>> listeners;
    Emitter emitter;
    std::vector<std::unique_ptr<Slot>> qtReceivers;
    for (int index = 0; index < subscribers; ++index)
    {
        listeners.push_back(std::make_unique<Listener>());
        listeners.back()->subscribe(&record);
        qtReceivers.push_back(std::make_unique<Slot>());
        // A direct connection runs the slots inside the emit, so their cost falls within the timed
        // call and no event loop is needed.
        QObject::connect(&emitter, &Emitter::changed, qtReceivers.back().get(), &Slot::onChanged, Qt::DirectConnection);
    }

    Changed const message{&record, &old};
    // Braced initializers are evaluated left to right, so the publisher is timed to its end before
    // the Qt signal starts.
    Row const row{nanosecondsPerCall([&] { announcer.publish(message); }),
                  nanosecondsPerCall([&] { emit emitter.changed(&record, &old); })};

    if (listeners.front()->received == 0 || qtReceivers.front()->received == 0)
        std::printf("warning: a receiver heard nothing\n");
    return row;
}

void printRow(int subscribers, char const* logging, Row const& row)
{
    // The rates are per second, but the last column divides times: 500 ns against 250 ns prints
    // 2000000, 4000000 and 2.00, so a larger ratio means a slower publisher.
    std::printf("%11d  %-8s %14.0f %14.0f %9.2f\n", subscribers, logging, 1e9 / row.ours, 1e9 / row.qt,
                row.ours / row.qt);
}

} // namespace

int main(int argc, char** argv)
{
    FLAGS_logtostderr = false;
    FLAGS_alsologtostderr = false;
    FLAGS_stderrthreshold = google::GLOG_FATAL;
    google::InitGoogleLogging(argv[0]);
    for (int severity = google::GLOG_INFO; severity < google::NUM_SEVERITIES; ++severity)
        google::SetLogDestination(severity, "");
    NullSink sink;
    // glog keeps only the pointer, so the sink must stay alive until RemoveLogSink below.
    google::AddLogSink(&sink);
    QCoreApplication application(argc, argv);

    std::printf("publications per second of one Changed notification (ours) and one direct Qt signal\n");
    std::printf("%11s  %-8s %14s %14s %9s\n", "subscribers", "logging", "ours/s", "Qt/s", "ours/Qt");
    struct Mode
    {
        char const* name;
        int verbosity;
    };
    for (Mode const mode : {Mode{"off", 0}, Mode{"VLOG(2)", 2}})
    {
        // VLOG compares its level with this flag at run time, so one binary can measure both
        // modes.
        FLAGS_v = mode.verbosity;
        for (int subscribers : {1, 10, 100})
            printRow(subscribers, mode.name, measure(subscribers));
    }
    FLAGS_v = 0;
    google::RemoveLogSink(&sink);
    return 0;
}

#include "message_publish.moc"
