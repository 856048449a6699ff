#include "State/AutoSaveNames.h"

namespace State {

namespace {

QString const suffix = QStringLiteral(".autosave");

// The name of a never-saved document's copy; no project's copy has it, since a project's file
// name is never empty.
QString const unsavedCopyName = suffix;

int nameStart(QString const& path)
{
    return path.lastIndexOf(QLatin1Char('/')) + 1;
}

} // namespace

QString autoSavePathOf(QString const& savePath, QString const& projectFolder)
{
    if (savePath.isEmpty())
        return projectFolder + QLatin1Char('/') + unsavedCopyName;
    int const start = nameStart(savePath);
    return savePath.left(start) + QLatin1Char('.') + savePath.mid(start) + suffix;
}

QString savePathOf(QString const& autoSavePath)
{
    int const start = nameStart(autoSavePath);
    QString const name = autoSavePath.mid(start);
    if (name == unsavedCopyName)
        return QString();
    if (name.size() <= suffix.size() || !name.startsWith(QLatin1Char('.')) || !name.endsWith(suffix))
        return autoSavePath;
    return autoSavePath.left(start) + name.mid(1, name.size() - 1 - suffix.size());
}

} // namespace State
