// A program that guards its start as the program entry does, for the guard tests:
//
//   guard_program <instance id> <answer>
//
// When a box comes up it prints "box <text>" and answers: "interrupt" or "switch" clicks that
// button, "escape" presses Escape, "ok" clicks the only button, "wait" leaves the box alone.
// Once it may run it prints "running" and waits for "exit" on its standard input; a guard
// that ends the start exits with 1.
#include "OtherInstancesHandler.h"
#include "SanitizerDefaults.h"

#include "Zanvel/App/SingleInstance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <iostream>
#include <string>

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

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    QString const id = QString::fromLocal8Bit(argv[1]);
    Zanvel::App::SingleInstance instance(id);
    if (!guardStart(instance, id, QString::fromLocal8Bit(argv[2])))
        return 1;
    say("running");
    std::string line;
    while (std::getline(std::cin, line) && line != "exit")
    {
    }
    return 0;
}
