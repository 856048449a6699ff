#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Test discovery runs the test programs without the tests' environment, so a program that
// creates a GUI application picks the offscreen platform itself unless one is chosen.
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A test program's home of its own, below the folder given: its configuration, data and cache,
// the projects and autosave copies that live below the home, and the runtime folder where the
// bus between applications lives, so that test programs running at the same time never share a
// store or a project folder, and never meet another program's bus.
inline void usePrivateHome(QString const& folder)
{
    qputenv("HOME", folder.toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (folder + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (folder + "/cache").toUtf8());
    QString const runtime = folder + "/runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
}
