#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// The system's request to end the program (SIGTERM, as at logout or from a service manager, and
// SIGINT, Ctrl+C in the terminal that started it), turned into a signal on the GUI thread: the signal handler only writes a byte to a pipe,
// and the pipe's notifier emits `received`. One object per process; its handler stays
// installed while it lives.
class QuitSignal : public QObject
{
    Q_OBJECT

public:
    QuitSignal();
    ~QuitSignal() override;

signals:
    void received();

private:
    void readPipe();

    std::unique_ptr<QSocketNotifier> notifier_;
};
