#pragma once

#include <QObject>

class Application;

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
