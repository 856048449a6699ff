#pragma once

#include <QByteArray>
#include <QObject>
#include <QTemporaryDir>

#include <boost/shared_ptr.hpp>

class Application;

namespace Zanvel {
namespace App {
class ICustomizationManager;
} // namespace App
} // namespace Zanvel

// The application object of the test process.
Application& testApplication();

// Tells busy and idle as a controller does, to the given application.
class BusySender : public QObject
{
    Q_OBJECT

public:
    explicit BusySender(Application& application);

signals:
    void isBusy();
    void isIdle();
};

// The application's customization read from the given text in place of the delivered one, as
// long as this object lives.
class CustomizationInUse
{
public:
    explicit CustomizationInUse(QByteArray const& ini);
    ~CustomizationInUse();

    CustomizationInUse(CustomizationInUse const&) = delete;
    CustomizationInUse& operator=(CustomizationInUse const&) = delete;

private:
    QTemporaryDir folder;
    boost::shared_ptr<Zanvel::App::ICustomizationManager> const delivered;
};
