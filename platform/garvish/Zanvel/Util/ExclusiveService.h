#pragma once

#include <QObject>
#include <QPointer>

namespace Zanvel {
namespace Util {

// A service that one client uses at a time: a client acquires it, a later acquire takes it over,
// and the holder releases it. Every change of holder is announced.
class ExclusiveService : public QObject
{
    Q_OBJECT

public:
    explicit ExclusiveService(QObject* parent);

    // Makes `client` the holder (null releases); true when the holder changed.
    bool acquire(QObject* client);
    // Releases the service when `client` holds it.
    void release(QObject* client);
    QObject* client() const { return client_; }

signals:
    void clientChanged(QObject* client);

private:
    QPointer<QObject> client_;
};

} // namespace Util
} // namespace Zanvel
