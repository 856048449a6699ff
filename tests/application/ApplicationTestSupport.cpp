#include "ApplicationTestSupport.h"

#include "Application.h"

#include <QCoreApplication>

Application& testApplication()
{
    return *qobject_cast<Application*>(QCoreApplication::instance());
}

BusySender::BusySender(Application& application)
{
    connect(this, &BusySender::isBusy, &application, &Application::senderIsBusy);
    connect(this, &BusySender::isIdle, &application, &Application::senderIsIdle);
}
