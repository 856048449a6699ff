/*
 * Connects a tagged button's click to the slot for its application, which asks the shared IPC
 * controller at each click whether that application is available and runs it only then.
 */
#include "IntegrationActionHandler.h"

#include "IPCController.h"

#include <QAbstractButton>

IntegrationActionHandler::IntegrationActionHandler(QObject* parent)
    : AbstractActionHandler(parent)
{
    AddTag(QString::fromLatin1(integrationTag));
}

void IntegrationActionHandler::handleButton(QAbstractButton* button)
{
    QString const tag = button->property(integrationTag).toString();
    // The unique connection keeps a button that is handled twice from running the application
    // twice per click; a button with another tag, or none, stays unconnected.
    if (tag == taldor)
        connect(button, &QAbstractButton::clicked, this, &IntegrationActionHandler::runTaldor, Qt::UniqueConnection);
    else if (tag == oxbrin)
        connect(button, &QAbstractButton::clicked, this, &IntegrationActionHandler::runOxbrin, Qt::UniqueConnection);
}

void IntegrationActionHandler::runTaldor()
{
    IPC::Controller& controller = IPC::Controller::instance();
    if (controller.isAvailableTD())
        controller.runTD();
}

void IntegrationActionHandler::runOxbrin()
{
    IPC::Controller& controller = IPC::Controller::instance();
    if (controller.isAvailableOX())
        controller.runOX();
}
