#pragma once

#include <QObject>

#include <functional>
#include <vector>

// Guards one modal flow of the main window (a new project, the restore offer). Requests from
// outside that arrive while the flow runs cancel it through `cancelled()` and may leave an
// action to run once the flow is over: the waiter runs them, in order, when it is destroyed.
class Waiter : public QObject
{
    Q_OBJECT

public:
    Waiter() = default;
    ~Waiter() override;

    bool isCancelled() const { return cancelled_; }
    bool isActive() const { return active_; }
    // Marks the flow cancelled and tells whoever listens (the flow's dialog closes).
    void cancel();
    void defer(std::function<void()> action);

signals:
    void cancelled();

private:
    bool cancelled_ = false;
    bool active_ = true;
    std::vector<std::function<void()>> deferred;
};
