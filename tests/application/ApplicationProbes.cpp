#include "ApplicationProbes.h"

#include "Application.h"
#include "ApplicationTestSupport.h"
#include "BoxAnswerer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace ApplicationProbes {

namespace {

QString const prefix = QStringLiteral("--probe=");

// Starts as the entry does; a start that fails is told (its box answered and printed) and
// ends the probe.
int start(int& argc, char** argv)
{
    Application application(argc, argv);
    if (application.startError().isEmpty())
        return 0;
    BoxAnswerer const answer(BoxAnswerer::click(QMessageBox::Ok));
    application.reportStartFailure();
    std::printf("%s\n%s\n", qPrintable(answer.title), qPrintable(answer.text));
    return startFailedCode;
}

// Counts its runs in the file given. The first run confirms a restart while a controller is
// busy and prints whether the restart waits for it; the program starts again with the same
// arguments once the first run has ended.
int restart(int& argc, char** argv)
{
    Application application(argc, argv);
    QFile count(QCoreApplication::arguments().value(2));
    if (!count.open(QIODevice::ReadWrite))
        return 1;
    int const runs = count.readAll().trimmed().toInt() + 1;
    count.resize(0);
    count.write(QByteArray::number(runs));
    count.close();
    if (runs > 1)
        return 0;
    BusySender controller(application);
    emit controller.isBusy();
    BoxAnswerer const answer(BoxAnswerer::click(QMessageBox::Ok));
    application.NeedToRestart();
    std::printf("asked: %s\n", qPrintable(answer.title));
    std::printf("pending while busy: %d\n", application.IsRestartPending());
    emit controller.isIdle();
    std::printf("pending when idle: %d\n", application.IsRestartPending());
    return 0;
}

// A window that writes "closed" to a file when it closes.
class NotingWindow : public QWidget
{
public:
    explicit NotingWindow(QString const& path)
        : path(path)
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        QFile note(path);
        if (note.open(QIODevice::Append))
            note.write("closed\n");
        event->accept();
    }

private:
    QString const path;
};

// Shows a window and runs until the system's quit signal closes it.
int quitSignal(int& argc, char** argv)
{
    Application application(argc, argv);
    NotingWindow window(QCoreApplication::arguments().value(2));
    window.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

} // namespace

int run(int& argc, char** argv)
{
    if (argc < 2 || std::strncmp(argv[1], "--probe=", 8) != 0)
        return -1;
    QString const name = QString::fromLocal8Bit(argv[1]).mid(prefix.size());
    if (name == QLatin1String("start"))
        return start(argc, argv);
    if (name == QLatin1String("restart"))
        return restart(argc, argv);
    if (name == QLatin1String("quit-signal"))
        return quitSignal(argc, argv);
    return 1;
}

QString program()
{
    return QCoreApplication::applicationFilePath();
}

QStringList arguments(QString const& probe, QStringList const& more)
{
    return QStringList{prefix + probe} + more;
}

} // namespace ApplicationProbes
