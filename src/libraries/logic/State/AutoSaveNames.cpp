#include "State/AutoSaveNames.h"

#include <QDir>
#include <QFileInfo>

namespace State {

namespace {

QString const marker = QStringLiteral("autosave");

// "autosave.ext": the whole name of a never-saved document's copy.
QString copyName(QString const& extension)
{
    return marker + QLatin1Char('.') + extension;
}

QString dotted(QString const& text)
{
    return QLatin1Char('.') + text;
}

} // namespace

QString autoSavePathOf(QString const& savePath, QString const& projectFolder, QString const& extension)
{
    if (savePath.isEmpty())
        return projectFolder + QDir::separator() + copyName(extension);
    if (savePath.endsWith(dotted(extension), Qt::CaseSensitive))
        return savePath.left(savePath.size() - extension.size()) + copyName(extension);
    return savePath + dotted(marker);
}

QString savePathOf(QString const& autoSavePath, QString const& extension)
{
    if (QFileInfo(autoSavePath).fileName() == copyName(extension))
        return QString();
    QString const withExtension = dotted(copyName(extension));
    if (autoSavePath.endsWith(withExtension, Qt::CaseSensitive))
        return autoSavePath.left(autoSavePath.size() - withExtension.size()) + dotted(extension);
    QString const withoutExtension = dotted(marker);
    if (autoSavePath.endsWith(withoutExtension, Qt::CaseSensitive))
        return autoSavePath.left(autoSavePath.size() - withoutExtension.size());
    return autoSavePath;
}

} // namespace State
