#pragma once

#include "Zanvel/App/SingleInstance.h"

#include <QObject>
#include <QString>

// Talks to the user when another copy of the program holds the instance id: "Interrupt" ends
// that copy, "Switch" ends this one. While it exists it marks that a copy is already asking,
// so that a third copy ends at once.
class OtherInstancesHandler : public QObject
{
    Q_OBJECT

public:
    OtherInstancesHandler(QString const& id, QObject* parent);

    void processInstances();
    bool shouldQuit() const { return quit; }

public slots:
    // Ends the copy that holds the id, when it is a process of this user with the lock file open.
    void interruptInstances() const;

private:
    // Held by the copy that asks; a later copy finds it held.
    Zanvel::App::SingleInstance marker;
    bool otherCopyWaiting;
    bool quit = false;
    QString instanceId;
};
