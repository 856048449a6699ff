#pragma once

// What the window benchmarks share: the Default theme, compiled into the widgets library, as the
// application's style sheet, so that widgets are measured with the look they have in use.

#include <QApplication>
#include <QFile>
#include <QString>

namespace Bench {

inline void installDefaultTheme(QApplication& application)
{
    QFile sheet(QStringLiteral(":/themes/Default/Default.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        application.setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

} // namespace Bench
