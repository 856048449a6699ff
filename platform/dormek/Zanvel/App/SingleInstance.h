#pragma once

#include <QObject>
#include <QString>

namespace Zanvel {
namespace App {

// Holds an id for one running copy of this program and user: an exclusive lock (flock) on a
// file named by the id in the user's private runtime folder, which holds the holder's process
// id. The kernel releases the lock when the holder ends, however it ends, so a copy that was
// killed or whose executable was replaced by an upgrade blocks nothing once it is gone, and a
// running one is found whatever its executable is called now. Other users cannot reach the
// folder. Without a private folder (one that is not this user's, or open to others) there is
// no guard: every copy may run, and a warning says so.
class SingleInstance : public QObject
{
public:
    explicit SingleInstance(QString const& id, QObject* parent = nullptr);
    // Releases the id.
    ~SingleInstance() override;

    // Whether another copy held the id when this object was made.
    bool IsAnotherInstanceRunning() const;

    // Waits up to the given time for the other copy to let the id go; true once this copy holds it.
    bool waitForOtherInstance(long long milliseconds);

    // The lock file of an id for this user; empty without a private runtime folder.
    static QString LockPath(QString const& id);
    // Whether a live process holds the id.
    static bool IsHeld(QString const& id);
    // The process id of the copy that holds the id, when it is a process of this user that has
    // the lock file open; 0 otherwise.
    static qint64 HolderOf(QString const& id);

private:
    bool claim();

    QString const path_;
    // The locked file while this copy holds the id; -1 otherwise.
    int lock_ = -1;
    bool anotherRunning_ = false;
};

} // namespace App
} // namespace Zanvel
