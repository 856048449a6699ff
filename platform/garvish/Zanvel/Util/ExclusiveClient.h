#pragma once

#include <QObject>

namespace Zanvel {
namespace Util {

class ExclusiveService;

// One party that takes turns on an exclusive service. `use()` makes it the holder; the client
// that held the service before receives `intercepted()`, and every other client of the service
// receives `otherClientAppeared()`. `finalize()` gives the service back and announces
// `finished()`; `breakAll()` ends whatever use there is, and the holder receives `intercepted()`,
// also when the holder is the client that asked.
//
// The state changes before any signal goes out, so a receiver may call back into the client or
// the service; an announcement that a later change has overtaken is not sent any more.
// GUI thread only, like the service.
class ExclusiveClient : public QObject
{
    Q_OBJECT

public:
    ExclusiveClient(ExclusiveService* service, QObject* parent);
    ~ExclusiveClient() override;

    // Attaches the client to another service (null: none). A use of the former one ends as
    // by `finalize()`.
    void setService(ExclusiveService* service);
    ExclusiveService* service() const { return service_; }

    bool isInUse() const;

public slots:
    void use();
    void finalize();
    void breakAll();

signals:
    void intercepted();
    void finished();
    void otherClientAppeared();

private:
    friend class ExclusiveService;

    ExclusiveService* service_ = nullptr; // GUI thread; cleared by a service that goes away
};

} // namespace Util
} // namespace Zanvel
