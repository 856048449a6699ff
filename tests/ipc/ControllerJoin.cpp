// Makes the inter-application controller as the program does, to join the bus later, and says
// "made" on its standard output; joins the bus at the line "join" on its standard input and says
// "joined"; quits at "exit" or at the end of its input.
#include "IPCController.h"
#include "Zanvel/Core/ThreadSanitizerDefaults.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include <iostream>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    IPC::Controller::joinBusLater();
    IPC::Controller& controller = IPC::Controller::instance();
    std::cout << "made" << std::endl;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        ssize_t const count = read(STDIN_FILENO, buffer, sizeof(buffer));
        if (count <= 0)
        {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, static_cast<int>(count));
        for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n'))
        {
            QByteArray const line = pending.left(end);
            pending.remove(0, end + 1);
            if (line == "join")
            {
                controller.joinBus();
                std::cout << "joined" << std::endl;
            }
            else if (line == "exit")
            {
                input.setEnabled(false);
                QCoreApplication::quit();
            }
        }
    });
    return QCoreApplication::exec();
}
