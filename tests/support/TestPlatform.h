#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

// Test discovery runs the test programs without the tests' environment, so a program that
// creates a GUI application picks the offscreen platform itself unless one is chosen.
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The variables that give a program a home of its own below the folder given: its
// configuration, data and cache, the projects and autosave copies that live below the home,
// and the runtime folder where the bus between applications lives (made here, open to its
// owner alone), so that programs running at the same time never share a store or a project
// folder, and never meet another program's bus. The desktop's message bus is one nobody serves:
// without an address the message bus library starts a bus launcher of its own, forking a
// process of many threads, whose child can wait for ever on an allocator lock another thread
// held at the fork.
inline QList<QPair<char const*, QString>> privateHomeVariables(QString const& folder)
{
    QString const runtime = folder + "/runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return {{"HOME", folder},
            {"XDG_CONFIG_HOME", folder + "/config"},
            {"XDG_DATA_HOME", folder + "/data"},
            {"XDG_CACHE_HOME", folder + "/cache"},
            {"XDG_RUNTIME_DIR", runtime},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime + "/no-desktop-bus"}};
}

// The test program's own home, below the folder given.
inline void usePrivateHome(QString const& folder)
{
    for (auto const& [name, value] : privateHomeVariables(folder))
        qputenv(name, value.toUtf8());
}
