// The network module of the downloads (NetworkLibrary): it alone links Qt's network library.

#include "Zanvel/Util/NetworkLibrary.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <type_traits>

namespace {

// Wraps one reply and forwards its signals to the two callbacks. The connections are kept because
// a connected function object can't be disconnected by naming it, as a member function can.
class ModuleTransfer : public Zanvel::Util::NetworkTransfer
{
public:
    ModuleTransfer(QNetworkReply* reply, std::function<void()> const& receive, std::function<void()> const& finish)
        : reply_(reply)
        , received_(QObject::connect(reply, &QNetworkReply::readyRead, reply, receive))
        , finished_(QObject::connect(reply, &QNetworkReply::finished, reply, finish))
    {
    }

    ~ModuleTransfer() override
    {
        // Disconnecting comes before abort(), which itself emits finished() and would call back
        // into an owner that is dropping the transfer.
        QObject::disconnect(received_);
        QObject::disconnect(finished_);
        if (!reply_->isFinished())
            reply_->abort();
        // Not a plain delete: a callback may destroy the transfer while the reply is still
        // emitting the signal that called it.
        reply_->deleteLater();
    }

    QByteArray readAll() override { return reply_->readAll(); }
    qint64 bytesAvailable() const override { return reply_->bytesAvailable(); }
    bool failed() const override { return reply_->error() != QNetworkReply::NoError; }
    QUrl url() const override { return reply_->url(); }
    QVariant httpStatus() const override { return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute); }

private:
    QNetworkReply* const reply_;
    QMetaObject::Connection const received_;
    QMetaObject::Connection const finished_;
};

// The owner's network manager, made on the first call: a manager starts a thread of Qt's as it
// is built.
QNetworkAccessManager* networkOf(QObject* owner)
{
    // Direct children are searched, so a manager belonging to an object further down is not picked
    // up. The manager is reused by later downloads and destroyed with its owner.
    auto* network = owner->findChild<QNetworkAccessManager*>(QString(), Qt::FindDirectChildrenOnly);
    if (network == nullptr)
    {
        network = new QNetworkAccessManager(owner);
        network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return network;
}

} // namespace

// C linkage keeps the name unmangled and default visibility exports it, so that
// NetworkLibrary::get() can find it by its string.
extern "C" __attribute__((visibility("default"))) Zanvel::Util::NetworkTransfer*
pelorin_network_transfer_start(QObject* owner, QUrl const& url, int maximumRedirects, int transferTimeout,
                               std::function<void()> const& receive, std::function<void()> const& finish)
{
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    request.setTransferTimeout(transferTimeout);
    return new ModuleTransfer(networkOf(owner)->get(request), receive, finish);
}

// A lookup by name does not check the type; a signature that differs from Start fails here at
// compile time instead of at the call.
static_assert(std::is_same_v<decltype(&pelorin_network_transfer_start), Zanvel::Util::NetworkLibrary::Start>,
              "The module's function is the one its callers look up");
