// Makes the inter-application controller and quits at once, telling on its standard error when
// the application object has gone; the controller's engine must be gone before that.
#include "IPCController.h"
#include "Zanvel/Core/ThreadSanitizerDefaults.h"

#include <QCoreApplication>
#include <QTimer>

#include <glog/logging.h>

#include <iostream>

int main(int argc, char** argv)
{
    FLAGS_logtostderr = true;
    FLAGS_v = 2;
    {
        QCoreApplication application(argc, argv);
        IPC::Controller::instance();
        QTimer::singleShot(0, &application, &QCoreApplication::quit);
        QCoreApplication::exec();
    }
    std::cerr << "application gone" << std::endl;
    return 0;
}
