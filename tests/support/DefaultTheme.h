#pragma once

#include <QFile>
#include <QString>

// The style sheet of the Default theme, as the program applies it; empty when the resources
// are not linked in.
inline QString defaultTheme()
{
    QFile sheet(QStringLiteral(":/themes/Default/Default.qss"));
    return sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
}
