// Stands in for the sibling video-capture application: built under its executable name beside
// the tests, it joins the bus given by FAKE_TALDOR_CONTEXT, appends what it was given and what
// it heard to the file FAKE_TALDOR_LOG, and ends after its first message. With
// FAKE_TALDOR_MODE=silent it ends at once without joining.
#include "Bazaar.h"
#include "Zanvel/Core/ThreadSanitizerDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <boost/make_shared.hpp>

namespace {

void note(QString const& line)
{
    QFile log(QString::fromLocal8Bit(qgetenv("FAKE_TALDOR_LOG")));
    if (log.open(QIODevice::Append))
        log.write(line.toUtf8() + '\n');
}

class QuitOnMessage : public Zanvel::Bazaar::Listener
{
public:
    void OnMessage(QString const& sender, QByteArray const& data) override
    {
        note(QStringLiteral("message %1 %2").arg(sender, QString::fromUtf8(data)));
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    note(QStringLiteral("args ") + application.arguments().mid(1).join(' '));
    if (qgetenv("FAKE_TALDOR_MODE") == "silent")
        return 1;
    auto const listener = boost::make_shared<QuitOnMessage>();
    Zanvel::Bazaar::Context context(QString::fromUtf8(qgetenv("FAKE_TALDOR_CONTEXT")), QStringLiteral("Taldor"),
                                    listener, 0);
    // Never outlives a test that forgot it.
    QTimer::singleShot(20000, &application, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
