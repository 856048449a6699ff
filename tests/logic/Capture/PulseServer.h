#pragma once

#include <QString>
#include <QStringList>

// A sound server of the test program's own, in a private runtime folder: a null output and a
// 440 Hz sine input named "tone". Every client of the program reaches it through the
// environment. Running as root works (no system mode).
namespace PulseServer {

// Starts the server unless it runs; false with the reason when none can start.
bool start(QString& error);
void stop();

// Runs pactl against the server; its standard output, or empty when it failed.
QString control(QStringList const& arguments);

// The descriptions of the server's recording streams (the source outputs).
QStringList recordingStreams();

} // namespace PulseServer
