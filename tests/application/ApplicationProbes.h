#pragma once

#include <QString>
#include <QStringList>

// The test program doubles as a small program that starts the application object as the
// program's entry does, for what only a process of its own can show: a start that fails, a
// restart, the system's quit signal. Tests run it with the first argument "--probe=<name>".
namespace ApplicationProbes {

// The exit code of a start that failed.
int constexpr startFailedCode = 2;

// Runs the probe the arguments name and returns its exit code; -1 when they name none.
int run(int& argc, char** argv);

// The test program itself with a probe's arguments, for QProcess.
QString program();
QStringList arguments(QString const& probe, QStringList const& more = {});

} // namespace ApplicationProbes
