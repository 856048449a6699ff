#pragma once

#include <QList>
#include <QObject>

namespace Zanvel {
namespace Util {

class ExclusiveClient;

// A resource that one client holds at a time. Clients attach to the service and take it with
// `ExclusiveClient::use()`; a later use by another client takes it over. Every change of holder
// is announced by `clientChanged`, with null when nobody holds it any more; one holder replacing
// another is announced once, with the new holder.
//
// The service and its clients live on the GUI thread, which owns every field here. A service
// that is destroyed lets its clients go without a word: they are no longer in use and have no
// service.
class ExclusiveService : public QObject
{
    Q_OBJECT

public:
    explicit ExclusiveService(QObject* parent);
    ~ExclusiveService() override;

    // The holding client, null when none.
    QObject* currentClient() const;

signals:
    void clientChanged(QObject* client);

private:
    friend class ExclusiveClient;

    void attach(ExclusiveClient* client);
    // Forgets a client that goes away or moves to another service; its use ends silently.
    void detach(ExclusiveClient* client);
    void take(ExclusiveClient* client);
    void giveBack(ExclusiveClient* client);
    void breakAll();
    void announceOthers(ExclusiveClient* holder, ExclusiveClient* former);

    ExclusiveClient* holder_ = nullptr;
    QList<ExclusiveClient*> clients_;
};

} // namespace Util
} // namespace Zanvel
