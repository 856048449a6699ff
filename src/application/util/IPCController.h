#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace IPC {

// The bus context's name: the customization's company name, a dot and a fixed suffix. Every
// application that is to meet this program on the bus uses the same name.
QString context();

// The program's contact with the maker's other applications: it joins the bus, tells whether
// the screen recorder and the video-capture application can be started, starts them and
// follows them, and hands files they send to the main window through the command channel.
// GUI thread only.
class Controller : public QObject
{
    Q_OBJECT

public:
    // The one controller, made on the first call. Its engine goes when the application is about
    // to quit, while sockets and timers still work; the calls do nothing after that.
    static Controller& instance();
    // The controller made after this call joins the bus only when joinBus() or a start of an
    // application asks: the program joins once its first window has painted. Until then no other
    // application is known to be on the bus.
    static void joinBusLater();

    ~Controller() override;

    bool isAvailableOX();
    bool isAvailableTD();
    bool canStartOX();
    bool canStartTD();
    void runOX();
    void runTD();
    // Joins the bus unless the controller has.
    void joinBus();

    class Engine;

signals:
    void startStateChanged();
    void childProcessTerminated();

private:
    Controller();

    std::unique_ptr<Engine> engine_;
};

} // namespace IPC
