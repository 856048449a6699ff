/*
 * Gives tests the process's application object, a sender wired to its busy and idle slots, and a
 * customization swapped in until its holder is destroyed.
 */
#include "ApplicationTestSupport.h"

#include "Application.h"

#include "Zanvel/App/CustomizationManager.h"

#include <QCoreApplication>
#include <QFile>

#include <boost/make_shared.hpp>

Application& testApplication()
{
    return *qobject_cast<Application*>(QCoreApplication::instance());
}

BusySender::BusySender(Application& application)
{
    connect(this, &BusySender::isBusy, &application, &Application::senderIsBusy);
    connect(this, &BusySender::isIdle, &application, &Application::senderIsIdle);
}

CustomizationInUse::CustomizationInUse(QByteArray const& ini)
    : delivered(testApplication().GetCustomizationManager())
{
    QString const path = folder.filePath("customization.ini");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(ini);
    // Closing flushes the text to disk, which must happen before the manager constructed below is
    // given the path.
    file.close();
    testApplication().SetCustomizationManager(boost::make_shared<Zanvel::App::CustomizationManager>(path.toStdString()));
}

CustomizationInUse::~CustomizationInUse()
{
    testApplication().SetCustomizationManager(delivered);
}
