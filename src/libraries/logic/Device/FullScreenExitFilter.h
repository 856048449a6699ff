#pragma once

#include <QObject>
#include <QPointer>

namespace Device {

// Watches the full-screen widget: when the window manager takes it out of full screen or
// closes it, asks the executor once per entry to toggle full screen back.
class FullScreenExitFilter : public QObject
{
    Q_OBJECT

public:
    FullScreenExitFilter(QObject* executor, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void requestToggle();

    QPointer<QObject> executor;
    bool alreadyDone = false;
};

} // namespace Device
