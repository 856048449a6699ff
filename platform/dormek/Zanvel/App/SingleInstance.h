#pragma once

#include <QObject>
#include <QSharedMemory>
#include <QString>

namespace Zanvel {
namespace App {

// Holds an id for one running copy of this program and user: a shared-memory segment, keyed by
// the id and the user id, that starts with the holder's process id as a 64-bit word. A segment
// whose process id is no live copy of this program (one that was killed leaves its segment)
// is free and taken over.
class SingleInstance : public QObject
{
public:
    explicit SingleInstance(QString const& id, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Whether another copy held the id when this object was made.
    bool IsAnotherInstanceRunning() const;

    // Waits up to the given time for the other copy to let the id go; true once this copy holds it.
    bool waitForOtherInstance(long long milliseconds);

    // The shared-memory key of an id for this user.
    static QString Key(QString const& id);
    // The process id of the live copy that holds the id, or 0.
    static qint64 HolderOf(QString const& id);

private:
    bool claim();

    QSharedMemory memory_;
    bool anotherRunning_ = false;
};

// Whether the process runs this program's executable for this user.
bool IsLiveCopy(qint64 pid);

} // namespace App
} // namespace Zanvel
