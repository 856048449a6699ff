// A program that guards its start as the program entry does, for the guard tests:
//
//   guard_program <instance id> <answer>
//   guard_program --squat <instance id> <uid>
//   --uid <uid> before either form               becomes that user first
//
// When a box comes up it prints "box <text>" and answers: "interrupt" or "switch" clicks that
// button, "escape" presses Escape, "ok" clicks the only button, "wait" leaves the box alone.
// Once it may run it prints "running" and waits for "exit" on its standard input; a guard
// that ends the start exits with 1.
//
// The squatter plays another user who comes first: in the shared temp folder it makes what a
// guard of the given user could be fooled by there (that user's fallback runtime folder, open
// to all, and a shared-memory segment named by the instance and that user), prints "squatting"
// and waits for "exit".
#include "OtherInstancesHandler.h"
#include "SanitizerDefaults.h"
#include "UserSwitch.h"

#include "Zanvel/App/SingleInstance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSharedMemory>
#include <QTimer>

#include <iostream>
#include <string>

#include <sys/stat.h>

namespace {

void say(std::string const& line)
{
    std::cout << line << std::endl;
}

// Answers the first box that comes up.
void answerBoxes(QString const& answer, QTimer& timer)
{
    QObject::connect(&timer, &QTimer::timeout, [answer, &timer] {
        auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        timer.stop();
        say("box " + box->text().toStdString());
        if (answer == QLatin1String("escape"))
        {
            QApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            return;
        }
        for (QAbstractButton* const button : box->buttons())
        {
            if (answer == QLatin1String("ok") || button->text().compare(answer, Qt::CaseInsensitive) == 0)
            {
                button->click();
                return;
            }
        }
    });
    timer.start(20);
}

// The decision of the program entry; false when this copy must end.
bool guardStart(Zanvel::App::SingleInstance& instance, QString const& id, QString const& answer)
{
    if (!instance.IsAnotherInstanceRunning())
        return true;
    say("waiting");
    OtherInstancesHandler handler(id, nullptr);
    if (instance.waitForOtherInstance(2000))
        return true;
    QTimer answering;
    answerBoxes(answer, answering);
    handler.processInstances();
    if (handler.shouldQuit())
        return false;
    return instance.waitForOtherInstance(100000);
}

void waitForExit()
{
    std::string line;
    while (std::getline(std::cin, line) && line != "exit")
    {
    }
}

int squat(QString const& id, QString const& victim)
{
    QString const folder = QDir::tempPath() + QStringLiteral("/pelorin-runtime-") + victim;
    QByteArray const path = QFile::encodeName(folder);
    if (mkdir(path.constData(), 0777) != 0 || chmod(path.constData(), 0777) != 0)
        return 3;
    QSharedMemory segment(id + QLatin1Char(':') + victim);
    if (!segment.create(sizeof(qint64)))
        return 3;
    say("squatting");
    waitForExit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!SwitchUserAsAsked(arguments))
        return 2;
    QApplication application(argc, argv);
    if (arguments.size() == 3 && arguments[0] == QLatin1String("--squat"))
        return squat(arguments[1], arguments[2]);
    if (arguments.size() != 2)
        return 2;
    QString const id = arguments[0];
    Zanvel::App::SingleInstance instance(id);
    if (!guardStart(instance, id, arguments[1]))
        return 1;
    say("running");
    waitForExit();
    return 0;
}
