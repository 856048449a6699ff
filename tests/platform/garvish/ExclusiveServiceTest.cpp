/*
 * Checks how clients of one exclusive service take it from each other, give it back, break uses,
 * move away and are destroyed. Most tests work on an Arbitration, which connects to the signals of
 * a service and three clients and writes what they announce into one list, so an expectation
 * covers the order across objects as well as the content. A test acts on a client, empties the
 * list with take() and then compares the state the objects report. The connections run directly in
 * the emitting call, which lets two tests re-enter use() or delete the service in the middle of an
 * announcement.
 */
#include "Zanvel/Util/ExclusiveClient.h"
#include "Zanvel/Util/ExclusiveService.h"

#include <QObject>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Zanvel::Util;

// Three clients "a", "b" and "c" of one service, and everything they and the service announce,
// as "a:intercepted", "b:finished", "c:other" and "holder:b" (or "holder:none").
struct Arbitration
{
    std::vector<std::string> events; // first, so that it outlives what the clients announce as they go
    // Members are destroyed in reverse order, so the clients go first and the service is still
    // there when a holder leaves it.
    ExclusiveService service{nullptr};
    ExclusiveClient a{&service, nullptr};
    ExclusiveClient b{&service, nullptr};
    ExclusiveClient c{&service, nullptr};

    Arbitration()
    {
        // The connections keep the address of this object, so an Arbitration must stay where it
        // was built and not be copied or moved.
        QObject::connect(&service, &ExclusiveService::clientChanged,
                         [this](QObject* holder) { events.push_back("holder:" + nameOf(holder)); });
        for (ExclusiveClient* client : clients()) {
            // The name is worked out once and copied into each lambda, because the loop variable
            // is gone by the time a signal arrives.
            std::string const name = nameOf(client);
            QObject::connect(client, &ExclusiveClient::intercepted, [=] { events.push_back(name + ":intercepted"); });
            QObject::connect(client, &ExclusiveClient::finished, [=] { events.push_back(name + ":finished"); });
            QObject::connect(client, &ExclusiveClient::otherClientAppeared, [=] { events.push_back(name + ":other"); });
        }
    }

    std::vector<ExclusiveClient*> clients() { return {&a, &b, &c}; }

    std::string nameOf(QObject const* object)
    {
        for (ExclusiveClient* client : clients())
            if (client == object)
                return std::string(1, char('a' + (client - &a)));
        // A null holder and an object that is none of the three get different words, so a wrong
        // pointer cannot pass for a free service.
        return object ? "stranger" : "none";
    }

    std::vector<std::string> take()
    {
        // Swapping with an empty list also clears the log, so the next expectation sees just what
        // happened since this call.
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
};

TEST(ExclusiveService, aNewHolderInterceptsTheOldOneAndAppearsToTheOthers)
{
    Arbitration arbitration;
    arbitration.a.use();
    EXPECT_EQ(arbitration.take(), (std::vector<std::string>{"holder:a", "b:other", "c:other"}));
    arbitration.b.use();
    // The old holder hears first, then the service names the new one, then the bystander is told.
    // The newcomer gets no announcement of its own.
    EXPECT_EQ(arbitration.take(), (std::vector<std::string>{"a:intercepted", "holder:b", "c:other"}));
    EXPECT_FALSE(arbitration.a.isInUse());
    EXPECT_TRUE(arbitration.b.isInUse());
    EXPECT_EQ(arbitration.service.currentClient(), &arbitration.b);

    arbitration.b.use();
    EXPECT_TRUE(arbitration.take().empty()) << "taking what one holds changes nothing";
}

TEST(ExclusiveService, endingAUseAnnouncesItToTheHolderAlone)
{
    struct Case
    {
        char const* what;
        // Pointers to members let the table name clients before an Arbitration exists; each case
        // applies them to its own fresh one.
        ExclusiveClient Arbitration::*holder; // null: nobody holds the service
        ExclusiveClient Arbitration::*actor;
        void (ExclusiveClient::*action)();
        std::vector<std::string> events;
    };
    std::vector<Case> const cases = {
        {"the holder gives it back", &Arbitration::b, &Arbitration::b, &ExclusiveClient::finalize,
         {"b:finished", "holder:none"}},
        {"another client cannot give it back", &Arbitration::b, &Arbitration::a, &ExclusiveClient::finalize, {}},
        {"another client breaks every use", &Arbitration::b, &Arbitration::c, &ExclusiveClient::breakAll,
         {"b:intercepted", "holder:none"}},
        {"the holder breaks its own use", &Arbitration::b, &Arbitration::b, &ExclusiveClient::breakAll,
         {"b:intercepted", "holder:none"}},
        {"breaking with nobody holding", nullptr, &Arbitration::a, &ExclusiveClient::breakAll, {}},
        {"giving back with nobody holding", nullptr, &Arbitration::a, &ExclusiveClient::finalize, {}},
    };
    for (Case const& c : cases) {
        Arbitration arbitration;
        ExclusiveClient* holder = c.holder ? &(arbitration.*c.holder) : nullptr;
        if (holder)
            holder->use();
        // Drops what the preparing use() announced, here "holder:b", "a:other" and "c:other", so
        // that the action's events stand alone.
        arbitration.take();
        ((arbitration.*c.actor).*c.action)();
        EXPECT_EQ(arbitration.take(), c.events) << c.what;
        // An empty event list means the action changed nothing. With b holding and a calling
        // finalize(), b must still hold; with nobody holding, the list is empty too, but holder is
        // null and the result is false.
        bool const stillHeld = c.events.empty() && holder;
        EXPECT_EQ(arbitration.service.currentClient(), stillHeld ? holder : nullptr) << c.what;
        for (ExclusiveClient* client : arbitration.clients())
            EXPECT_EQ(client->isInUse(), stillHeld && client == holder) << c.what;
    }
}

TEST(ExclusiveService, aHolderThatTakesItBackAtOnceOvertakesTheNewcomer)
{
    Arbitration arbitration;
    arbitration.a.use();
    // From here on a calls use() again from inside its own interception, while the use() that
    // displaced it is still running.
    QObject::connect(&arbitration.a, &ExclusiveClient::intercepted, &arbitration.a, &ExclusiveClient::use);
    arbitration.take();

    arbitration.b.use();

    // Inside b.use(), a is intercepted and calls use(), which intercepts b, announces a and tells
    // c. When that nested call returns, b's call must notice that it lost the service: going on
    // would add a false "holder:b" and a second "c:other".
    EXPECT_EQ(arbitration.take(),
              (std::vector<std::string>{"a:intercepted", "b:intercepted", "holder:a", "c:other"}))
        << "the newcomer's own announcements stop where the old holder took the service back";
    EXPECT_TRUE(arbitration.a.isInUse());
    EXPECT_FALSE(arbitration.b.isInUse());
}

TEST(ExclusiveService, aReceiverMayDeleteTheService)
{
    // Held by pointer, so that a receiver can destroy the service while one of its clients is
    // still announcing.
    auto service = std::make_unique<ExclusiveService>(nullptr);
    ExclusiveClient holder(service.get(), nullptr);
    ExclusiveClient newcomer(service.get(), nullptr);
    ExclusiveClient bystander(service.get(), nullptr);
    holder.use();
    // The service dies in the middle of newcomer.use(), so that call may not touch it again once
    // the signal returns.
    QObject::connect(&holder, &ExclusiveClient::intercepted, [&] { service.reset(); });
    int others = 0;
    // Connected after holder.use(), so the count covers the newcomer alone.
    QObject::connect(&bystander, &ExclusiveClient::otherClientAppeared, [&] { ++others; });

    newcomer.use();

    EXPECT_EQ(others, 0);
    for (ExclusiveClient* client : {&holder, &newcomer, &bystander}) {
        EXPECT_EQ(client->service(), nullptr);
        EXPECT_FALSE(client->isInUse());
        // With no service left, the three calls must simply return.
        client->use();
        client->finalize();
        client->breakAll();
    }
}

TEST(ExclusiveService, clientsAndServicesMayGoInEitherOrder)
{
    Arbitration arbitration;
    auto leaving = std::make_unique<ExclusiveClient>(&arbitration.service, nullptr);
    leaving->use();
    arbitration.take();
    // Destroying the holder frees the service, which announces a null holder. The other clients
    // hear nothing, since nobody new has appeared.
    leaving.reset();
    EXPECT_EQ(arbitration.take(), (std::vector<std::string>{"holder:none"})) << "a holder that goes away frees the service";
    arbitration.b.use();
    EXPECT_EQ(arbitration.take(), (std::vector<std::string>{"holder:b", "a:other", "c:other"}))
        << "a client that went away hears nothing more";

    auto service = std::make_unique<ExclusiveService>(nullptr);
    ExclusiveClient orphan(service.get(), nullptr);
    orphan.use();
    int announcements = 0;
    QObject::connect(&orphan, &ExclusiveClient::intercepted, [&] { ++announcements; });
    QObject::connect(&orphan, &ExclusiveClient::finished, [&] { ++announcements; });
    // Unlike a client that leaves, a dying service tells its holder nothing; the holder just finds
    // itself without service and use.
    service.reset();
    EXPECT_EQ(announcements, 0);
    EXPECT_FALSE(orphan.isInUse());
    EXPECT_EQ(orphan.service(), nullptr);
}

TEST(ExclusiveService, aClientMovedToAnotherServiceEndsItsUseOfTheFormer)
{
    Arbitration arbitration;
    arbitration.a.use();
    arbitration.take();
    ExclusiveService other(nullptr);
    // Starts as a pointer no client can have, so that an announcement of "nobody", which is null,
    // could be told from no announcement.
    QObject* otherHolder = &other;
    QObject::connect(&other, &ExclusiveService::clientChanged, [&](QObject* holder) { otherHolder = holder; });

    arbitration.a.setService(&other);

    EXPECT_EQ(arbitration.take(), (std::vector<std::string>{"a:finished", "holder:none"}));
    EXPECT_FALSE(arbitration.a.isInUse());
    EXPECT_EQ(otherHolder, &other) << "the new service has no holder yet";
    arbitration.a.use();
    EXPECT_EQ(otherHolder, &arbitration.a);
    // The two services arbitrate separately: b takes the first one while a keeps the second, and a
    // is missing from the events.
    arbitration.b.use();
    EXPECT_EQ(arbitration.take(), (std::vector<std::string>{"holder:b", "c:other"}))
        << "a client of another service hears nothing of this one";
    EXPECT_TRUE(arbitration.a.isInUse());
}

} // namespace
