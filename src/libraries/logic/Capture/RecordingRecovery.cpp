/*
 * Scans a folder once for interrupted recordings and repairs their WAV sizes. Each name is first
 * tried as a hidden partial, which is repaired and then renamed or removed; otherwise it must
 * itself be a recording name and not be busy. Both branches add what they recovered to one list,
 * which is sorted at the end.
 */
#include "Capture/RecordingRecovery.h"

#include "Zanvel/Core/DataOutputFF.h"
#include "Zanvel/Core/WavSizes.h"
#include "Zanvel/Util/StringConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <glog/logging.h>

namespace Capture {

namespace {

using Zanvel::Core::WavSizes;

// The names that the voice-over recordings get: "Rec-", a number, a date and time.
bool isRecordingName(QString const& name)
{
    static QRegularExpression const pattern(
        QStringLiteral("^Rec-\\d+-\\d{4}\\.\\d\\d\\.\\d\\d-\\d\\d\\.\\d\\d\\.\\d\\d\\.wav$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

WavSizes::Outcome repaired(QString const& path)
{
    return WavSizes::Repair(Zanvel::Util::toUtf8(path));
}

void noteRecovered(QString const& path, QStringList& recovered)
{
    recovered << path;
    LOG(WARNING) << "A recording cut short was recovered: " << Zanvel::Util::toUtf8(path);
}

// A recording of an earlier version, written into a hidden file and never put in place.
void recoverPartial(QDir const& folder, QString const& name, QString const& visibleName, QStringList& recovered)
{
    QString const path = folder.filePath(name);
    WavSizes::Outcome const outcome = repaired(path);
    if (!outcome.isWav)
        return;
    // QFile::rename does not overwrite, so when the visible name is taken the repaired file keeps
    // its hidden name and is not reported.
    if (outcome.dataBytes == 0)
        QFile::remove(path);
    else if (QFile::rename(path, folder.filePath(visibleName)))
        noteRecovered(folder.filePath(visibleName), recovered);
}

} // namespace

QStringList recoverRecordings(QString const& folderPath, QStringList const& busy)
{
    QStringList recovered;
    if (folderPath.isEmpty())
        return recovered;
    QDir const folder(folderPath);
    QStringList running;
    for (QString const& path : busy)
        running << QFileInfo(path).absoluteFilePath();
    // The names are read before the loop, so a partial renamed in it is not visited again under
    // its visible name. Leaving out symbolic links keeps the repair from following one to a file
    // elsewhere.
    QStringList const names = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (QString const& name : names)
    {
        QString const target = Zanvel::Util::fromUtf8(Zanvel::Core::DataOutputFF::PartialTarget(Zanvel::Util::toUtf8(name)));
        if (isRecordingName(target))
        {
            recoverPartial(folder, name, target, recovered);
            continue;
        }
        // Both sides are absolute, so a busy path given relatively still matches.
        if (!isRecordingName(name) || running.contains(QFileInfo(folder.filePath(name)).absoluteFilePath()))
            continue;
        WavSizes::Outcome const outcome = repaired(folder.filePath(name));
        // A file whose sizes needed no update is not reported.
        if (outcome.updated && outcome.dataBytes > 0)
            noteRecovered(folder.filePath(name), recovered);
    }
    // Partials were visited in the order of their hidden names but are reported by their visible
    // ones.
    recovered.sort();
    return recovered;
}

} // namespace Capture
