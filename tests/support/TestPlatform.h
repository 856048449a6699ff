#pragma once

#include <QtGlobal>

// Test discovery runs the test programs without the tests' environment, so a program that
// creates a GUI application picks the offscreen platform itself unless one is chosen.
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
