/*
 * Gives each stored setting a typed getter and setter over the read and write calls of the
 * settings store, and works out default folders, new output file names and the places of installed
 * resources. A getter passes a key, a fallback and a store flag; its setter must use the same key
 * and flag, or the written value would not be found again. Fallbacks are constants where they are
 * fixed and are computed per call where they depend on the product name or the machine. The file
 * name generators build on these getters and scan the target folder for the next free number.
 */
#include "Settings/Settings.h"

#include "Settings/ApplicationManagers.h"
#include "Settings/SettingsStore.h"

#include "Zanvel/App/Resources.h"
#include "Zanvel/Conf/IFormatCodecAudio.h"
#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/Util/LibraryPath.h"
#include "Zanvel/Util/StringConversion.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegExp>
#include <QStandardPaths>
#include <QUrl>


namespace {

// Names for the flag that read and write take as their last argument. The update and statistics
// settings use the shared store and the others the primary one.
bool const primaryStore = false;
bool const sharedStore = true;

// The key texts identify values that users already have stored, so a changed key makes the old
// value unreachable and the fallback appears instead. Keys without a default beside them get their
// fallback computed in the getter.
std::string const exportPathKey = "exportPath";
std::string const projectPathKey = "projectPath";
std::string const lastAddMediaPathKey = "lastAddMediaPath";
QString const lastAddMediaPathDefault = QString();
std::string const lastAddImagePathKey = "lastAddImagePath";
QString const lastAddImagePathDefault = QString();
std::string const lastAddAudioPathKey = "lastAddAudioPath";
QString const lastAddAudioPathDefault = QString();
std::string const lastAddDirectoryPathKey = "lastAddDirectoryPath";
QString const lastAddDirectoryPathDefault = QString();
std::string const lastAddImageDirectoryPathKey = "lastAddImageDirectoryPath";
QString const lastAddImageDirectoryPathDefault = QString();
std::string const targetHistoryKey = "targetHistory";
std::string const targetHistoryDefault = std::string();
std::string const lastTargetKey = "lastTarget";
QString const lastTargetDefault = QString();
std::string const openOutputAfterExportKey = "openOutputAfterExport";
bool const openOutputAfterExportDefault = true;
std::string const lastUsedPresetGroupKey = "lastUsedPresetGroup";
std::string const lastUsedPresetGroupDefault = std::string();
std::string const lastUsedPresetIdKey = "lastUsedPresetId";
std::string const lastUsedPresetIdDefault = std::string();
std::string const dontShowNewProjectDialogKey = "dontShowNewProjectDialog";
bool const dontShowNewProjectDialogDefault = false;
std::string const lastUsedVideoWidthKey = "lastUsedVideoWidth";
// Together with the height below this makes a 1280 by 720 frame, a ratio of 16:9.
int const lastUsedVideoWidthDefault = 1280;
std::string const lastUsedVideoHeightKey = "lastUsedVideoHeight";
int const lastUsedVideoHeightDefault = 720;
std::string const lastUsedVideoResizeKey = "lastUsedVideoResize";
int const lastUsedVideoResizeDefault = 0;
std::string const lastUsedFrameRateKey = "lastUsedFrameRate";
// Held as a fraction because 30000 / 1001, about 29.97 frames per second, has no exact decimal
// form.
boost::rational<long long> const lastUsedFrameRateDefault = boost::rational<long long>(30000, 1001);
std::string const lastUsedAudioSampleRateKey = "lastUsedAudioSampleRate";
int const lastUsedAudioSampleRateDefault = 44100;
std::string const lastUsedAudioChLayoutKey = "lastUsedAudioChLayout";
int const lastUsedAudioChLayoutDefault = 2;
std::string const keepVideoAspectKey = "keepVideoAspect";
bool const keepVideoAspectDefault = true;
std::string const historyKey = "history";
int const historyDefault = 10;
std::string const autoUpdateKey = "autoUpdate";
bool const autoUpdateDefault = true;
std::string const sendStatisticsKey = "sendStatistics";
bool const sendStatisticsDefault = true;
std::string const recentProjectsKey = "recentProjects";
std::string const recentProjectsDefault = std::string();
std::string const mainWindowGeometryKey = "mainWindowGeometry";
QByteArray const mainWindowGeometryDefault = QByteArray();
std::string const mainWindowStateKey = "mainWindowState";
QByteArray const mainWindowStateDefault = QByteArray();
std::string const splitterMainGeometryKey = "splitterMainGeometry";
QByteArray const splitterMainGeometryDefault = QByteArray();
std::string const splitterMainStateKey = "splitterMainState";
QByteArray const splitterMainStateDefault = QByteArray();
std::string const splitterTopPanelGeometryKey = "splitterTopPanelGeometry";
QByteArray const splitterTopPanelGeometryDefault = QByteArray();
std::string const splitterTopPanelStateKey = "splitterTopPanelState";
QByteArray const splitterTopPanelStateDefault = QByteArray();
std::string const audioRecordPathKey = "audioRecordPath";
std::string const audioRecordFormatKey = "audioRecordFormat";
// Taken from the library's own identifiers, so the fallback is spelt the way the library spells
// it. The codec below and the defaults for stabilized files follow the same rule.
std::string const audioRecordFormatDefault = Zanvel::Conf::IFormatFile::FORMAT_WAV;
std::string const audioRecordCodecKey = "audioRecordCodec";
std::string const audioRecordCodecDefault = Zanvel::Conf::IFormatCodecAudio::CODEC_ID_PCM_S16LE;
std::string const downloadableResourcesPathKey = "downloadableResourcesPath";
std::string const stockBaseAddressKey = "stockBaseAddress";
std::string const stockManifestPathKey = "stockManifestPath";
std::string const stockLoopbackHttpAllowedKey = "stockLoopbackHttpAllowed";
bool const stockLoopbackHttpAllowedDefault = false;
// Relative to the resources folder and written with "/"; resourceFile turns it into an absolute
// path with the platform's separators.
std::string const stockFolder = "resources/stock";
std::string const stockManifestFile = "resources/stock/manifest.txt";
std::string const stabilizedFilePathKey = "stabilizedFilePath";
std::string const stabilizedFileFormatKey = "stabilizedFileFormat";
std::string const stabilizedFileFormatDefault = Zanvel::Conf::IFormatFile::FORMAT_MP4;
std::string const stabilizedFileCodecVideoKey = "stabilizedFileCodecVideo";
std::string const stabilizedFileCodecVideoDefault = Zanvel::Conf::IFormatCodecVideo::CODEC_ID_H264;
std::string const stabilizedFileCodecAudioKey = "stabilizedFileCodecAudio";
std::string const stabilizedFileCodecAudioDefault = Zanvel::Conf::IFormatCodecAudio::CODEC_ID_AAC;

// This constant and the next share their names with functions in Settings, which hide them there;
// those functions reach them with a leading "::".
std::string const presetFilePath = "Presets-utf8-framewell.json";
std::string const presetOrderFilePath = "PresetsOrder-utf8-framewell.json";
std::string const transitionPreviewFileAPath = "resources/samples/transitionPreview1.png";
std::string const transitionPreviewFileBPath = "resources/samples/transitionPreview2.png";
std::string const titlePreviewFilePath = "resources/samples/overlayPreview.png";
std::string const effectPreviewFilePath = "resources/samples/effectPreview.png";
std::string const audioPreviewFilePath = "resources/samples/audioPlayerPreview.png";

QString cleaned(QString const& path)
{
    // cleanPath works with "/" and gives it back, so the conversion to native separators has to
    // come last.
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

// The home folder stands in when the platform names no such location.
QString firstStandardLocation(QStandardPaths::StandardLocation location)
{
    // The platform may list several folders for one location; the first is the one that counts.
    QStringList const locations = QStandardPaths::standardLocations(location);
    return locations.isEmpty() ? QDir::homePath() : locations.first();
}

// A folder of the product's own, beside the library folder.
QString besideLibrary(QString const& lastComponent)
{
    // The ".." steps out of the library folder and cleaned() resolves it in the text alone, so the
    // folders need not exist: library "/data/Lib", product "A B" and "Projects" give
    // "/data/Lib/../A B/Projects" and then "/data/A B/Projects".
    QString const separator = QDir::separator();
    return cleaned(Settings::defaultZanvelLibraryPath() + separator + QStringLiteral("..") + separator
        + Settings::productName() + separator + lastComponent);
}

QString belowStandardLocation(QStandardPaths::StandardLocation location, QString const& lastComponent)
{
    // With the music folder "/home/Music" and the product "A B" the recordings go to
    // "/home/Music/A B/Recorded Audio".
    QString const separator = QDir::separator();
    return cleaned(firstStandardLocation(location) + separator + Settings::productName() + separator + lastComponent);
}

// Wildcard characters in a file name are matched as themselves inside brackets.
QString escapedWildcard(QString const& text)
{
    // "clip[1]" becomes "clip[[]1[]]", which matches the original name and not "clip1".
    QString escaped;
    for (QChar const c : text) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char(']'))
            escaped += QLatin1Char('[') + c + QLatin1Char(']');
        else
            escaped += c;
    }
    return escaped;
}

// The highest number that `numberPattern` captures in the names of the folder's plain files
// matching `wildcard`; 0 when there is none. Numbers beyond the int range count as 0.
long long highestNumber(QString const& folder, QString const& wildcard, QString const& numberPattern)
{
    // The pattern must contain one group around the digits, since the first capture is what gets
    // converted.
    QRegExp const expression(numberPattern, Qt::CaseSensitive, QRegExp::RegExp);
    // Wider than the int it is compared with, so callers can add one even to 2147483647.
    long long highest = 0;
    // A folder that does not exist lists no names, so the result is 0 and numbering starts at 1.
    for (QString const& name : QDir(folder).entryList(QStringList(wildcard), QDir::Files)) {
        QRegExp matcher = expression;
        // indexIn searches the whole name and is not tied to its start. The wildcard above, which
        // has to match the complete name, is what fixes the beginning.
        if (matcher.indexIn(name) == -1)
            continue;
        bool ok = false;
        int const number = matcher.cap(1).toInt(&ok, 10);
        // Compared as numbers and not as text, so 12 beats 9.
        if (ok && number > highest)
            highest = number;
    }
    return highest;
}

// Turns a format identifier into the file suffix that the generators below append.
QString lowerCased(std::string const& format)
{
    return Zanvel::Util::fromUtf8(format).toLower();
}

} // namespace

namespace Settings {

// Folder name handed to the library's path lookup in defaultZanvelLibraryPath.
std::string const zanvelLibrary = "Zanvel Library";
// The four folder names are the last components of the default paths below. Changing one moves the
// default, while a path the user has stored stays in force.
QString const projectDirectory = QStringLiteral("Projects");
QString const resourcesDirectory = QStringLiteral("Media Content");
QString const audioRecordDirectory = QStringLiteral("Recorded Audio");
QString const stabilizedFileDirectory = QStringLiteral("Stabilized");
QFont const countDownFont = QFont(QStringLiteral("Verdana"), 60);
// The leading ":/" refers to Qt's built-in resources and not to a file on disk.
QString const countDownPadImage = QStringLiteral(":/icons/Player/countdownPad.png");
// Offered as a constant; setTargetHistory does not apply it and stores whatever text it gets.
int const targetHistoryLength = 10;

QString exportPath()
{
    // The fallback is an argument, so it is computed at every call, even when a value is stored.
    return read(exportPathKey, Settings::defaultZanvelLibraryPath(), primaryStore);
}

void setExportPath(QString const& value)
{
    write(exportPathKey, value, primaryStore);
}

QString projectPath()
{
    // Since the fallback is computed first, this needs the customization manager for the product
    // name even when a path is stored, and a call before the application object is ready stops the
    // program. The same holds for the paths of downloads, recordings and stabilized files.
    return read(projectPathKey, Settings::defaultProjectPath(), primaryStore);
}

void setProjectPath(QString const& value)
{
    write(projectPathKey, value, primaryStore);
}

// The getters of the last used folders return the stored text as it is, without checking that the
// folder still exists.
QString lastAddMediaPath()
{
    return read(lastAddMediaPathKey, lastAddMediaPathDefault, primaryStore);
}

void setLastAddMediaPath(QString const& value)
{
    write(lastAddMediaPathKey, value, primaryStore);
}

QString lastAddImagePath()
{
    return read(lastAddImagePathKey, lastAddImagePathDefault, primaryStore);
}

void setLastAddImagePath(QString const& value)
{
    write(lastAddImagePathKey, value, primaryStore);
}

QString lastAddAudioPath()
{
    return read(lastAddAudioPathKey, lastAddAudioPathDefault, primaryStore);
}

void setLastAddAudioPath(QString const& value)
{
    write(lastAddAudioPathKey, value, primaryStore);
}

QString lastAddDirectoryPath()
{
    return read(lastAddDirectoryPathKey, lastAddDirectoryPathDefault, primaryStore);
}

void setLastAddDirectoryPath(QString const& value)
{
    write(lastAddDirectoryPathKey, value, primaryStore);
}

QString lastAddImageDirectoryPath()
{
    return read(lastAddImageDirectoryPathKey, lastAddImageDirectoryPathDefault, primaryStore);
}

void setLastAddImageDirectoryPath(QString const& value)
{
    write(lastAddImageDirectoryPathKey, value, primaryStore);
}

// This is the serialized list and not a path; Filesystem::lastUsedOutputDirectories turns it into
// entries.
std::string targetHistory()
{
    return read(targetHistoryKey, targetHistoryDefault, primaryStore);
}

void setTargetHistory(std::string const& value)
{
    write(targetHistoryKey, value, primaryStore);
}

QString lastTarget()
{
    return read(lastTargetKey, lastTargetDefault, primaryStore);
}

void setLastTarget(QString const& value)
{
    write(lastTargetKey, value, primaryStore);
}

bool openOutputAfterExport()
{
    return read(openOutputAfterExportKey, openOutputAfterExportDefault, primaryStore);
}

void setOpenOutputAfterExport(bool const& value)
{
    write(openOutputAfterExportKey, value, primaryStore);
}

// Group and identifier of a preset are stored under separate keys, so a caller that changes the
// preset has to write both.
std::string lastUsedPresetGroup()
{
    return read(lastUsedPresetGroupKey, lastUsedPresetGroupDefault, primaryStore);
}

void setLastUsedPresetGroup(std::string const& value)
{
    write(lastUsedPresetGroupKey, value, primaryStore);
}

std::string lastUsedPresetId()
{
    return read(lastUsedPresetIdKey, lastUsedPresetIdDefault, primaryStore);
}

void setLastUsedPresetId(std::string const& value)
{
    write(lastUsedPresetIdKey, value, primaryStore);
}

bool dontShowNewProjectDialog()
{
    return read(dontShowNewProjectDialogKey, dontShowNewProjectDialogDefault, primaryStore);
}

void setDontShowNewProjectDialog(bool const& value)
{
    write(dontShowNewProjectDialogKey, value, primaryStore);
}

// Width and height are independent values here, and neither setter checks its range.
int lastUsedVideoWidth()
{
    return read(lastUsedVideoWidthKey, lastUsedVideoWidthDefault, primaryStore);
}

void setLastUsedVideoWidth(int const& value)
{
    write(lastUsedVideoWidthKey, value, primaryStore);
}

int lastUsedVideoHeight()
{
    return read(lastUsedVideoHeightKey, lastUsedVideoHeightDefault, primaryStore);
}

void setLastUsedVideoHeight(int const& value)
{
    write(lastUsedVideoHeightKey, value, primaryStore);
}

int lastUsedVideoResize()
{
    return read(lastUsedVideoResizeKey, lastUsedVideoResizeDefault, primaryStore);
}

void setLastUsedVideoResize(int const& value)
{
    write(lastUsedVideoResizeKey, value, primaryStore);
}

// Passed on as a fraction in both directions, so the exact rate is kept and not a rounded decimal.
boost::rational<long long> lastUsedFrameRate()
{
    return read(lastUsedFrameRateKey, lastUsedFrameRateDefault, primaryStore);
}

void setLastUsedFrameRate(boost::rational<long long> const& value)
{
    write(lastUsedFrameRateKey, value, primaryStore);
}

int lastUsedAudioSampleRate()
{
    return read(lastUsedAudioSampleRateKey, lastUsedAudioSampleRateDefault, primaryStore);
}

void setLastUsedAudioSampleRate(int const& value)
{
    write(lastUsedAudioSampleRateKey, value, primaryStore);
}

int lastUsedAudioChLayout()
{
    return read(lastUsedAudioChLayoutKey, lastUsedAudioChLayoutDefault, primaryStore);
}

void setLastUsedAudioChLayout(int const& value)
{
    write(lastUsedAudioChLayoutKey, value, primaryStore);
}

bool keepVideoAspect()
{
    return read(keepVideoAspectKey, keepVideoAspectDefault, primaryStore);
}

void setKeepVideoAspect(bool const& value)
{
    write(keepVideoAspectKey, value, primaryStore);
}

int history()
{
    return read(historyKey, historyDefault, primaryStore);
}

void setHistory(int const& value)
{
    write(historyKey, value, primaryStore);
}

bool autoUpdate()
{
    // Read from the shared store, as setCheckForUpdates writes it there.
    return read(autoUpdateKey, autoUpdateDefault, sharedStore);
}

// Named differently from its getter, but it sets the value that autoUpdate() returns.
void setCheckForUpdates(bool const& value)
{
    write(autoUpdateKey, value, sharedStore);
}

bool sendStatistics()
{
    // The flag here and in the setter below have to stay the same, as the two stores are addressed
    // by it.
    return read(sendStatisticsKey, sendStatisticsDefault, sharedStore);
}

void setSendStatistics(bool const& value)
{
    write(sendStatisticsKey, value, sharedStore);
}

// Serialized like the output folder history; Filesystem::recentProjects parses and cleans it.
std::string recentProjects()
{
    return read(recentProjectsKey, recentProjectsDefault, primaryStore);
}

void setRecentProjects(std::string const& value)
{
    write(recentProjectsKey, value, primaryStore);
}

// The window and splitter layouts are plain bytes at this level: these getters and setters pass
// them through without looking inside.
QByteArray mainWindowGeometry()
{
    return read(mainWindowGeometryKey, mainWindowGeometryDefault, primaryStore);
}

void setMainWindowGeometry(QByteArray const& value)
{
    write(mainWindowGeometryKey, value, primaryStore);
}

QByteArray mainWindowState()
{
    return read(mainWindowStateKey, mainWindowStateDefault, primaryStore);
}

void setMainWindowState(QByteArray const& value)
{
    write(mainWindowStateKey, value, primaryStore);
}

QByteArray splitterMainGeometry()
{
    return read(splitterMainGeometryKey, splitterMainGeometryDefault, primaryStore);
}

void setSplitterMainGeometry(QByteArray const& value)
{
    write(splitterMainGeometryKey, value, primaryStore);
}

QByteArray splitterMainState()
{
    return read(splitterMainStateKey, splitterMainStateDefault, primaryStore);
}

void setSplitterMainState(QByteArray const& value)
{
    write(splitterMainStateKey, value, primaryStore);
}

QByteArray splitterTopPanelGeometry()
{
    return read(splitterTopPanelGeometryKey, splitterTopPanelGeometryDefault, primaryStore);
}

void setSplitterTopPanelGeometry(QByteArray const& value)
{
    write(splitterTopPanelGeometryKey, value, primaryStore);
}

QByteArray splitterTopPanelState()
{
    return read(splitterTopPanelStateKey, splitterTopPanelStateDefault, primaryStore);
}

void setSplitterTopPanelState(QByteArray const& value)
{
    write(splitterTopPanelStateKey, value, primaryStore);
}

QString audioRecordPath()
{
    return read(audioRecordPathKey, Settings::defaultAudioRecordPath(), primaryStore);
}

void setAudioRecordPath(QString const& value)
{
    write(audioRecordPathKey, value, primaryStore);
}

// Decides the suffix of new recordings too, since generateAudioRecordFilePath lower-cases this
// identifier.
std::string audioRecordFormat()
{
    return read(audioRecordFormatKey, audioRecordFormatDefault, primaryStore);
}

void setAudioRecordFormat(std::string const& value)
{
    write(audioRecordFormatKey, value, primaryStore);
}

// Stored apart from the format: setting one leaves the other as it was.
std::string audioRecordCodec()
{
    return read(audioRecordCodecKey, audioRecordCodecDefault, primaryStore);
}

void setAudioRecordCodec(std::string const& value)
{
    write(audioRecordCodecKey, value, primaryStore);
}

QString downloadableResourcesPath()
{
    return read(downloadableResourcesPathKey, Settings::defaultDownloadableResourcesPath(), primaryStore);
}

void setDownloadableResourcesPath(QString const& value)
{
    write(downloadableResourcesPathKey, value, primaryStore);
}

QString stockBaseAddress()
{
    // The fallback is the installed folder written as a file URL, because this setting holds an
    // address. The manifest setting below holds a plain path and gets no such conversion.
    QString const installed = QUrl::fromLocalFile(Zanvel::Util::fromUtf8(resourceFile(stockFolder))).toString();
    return read(stockBaseAddressKey, installed, primaryStore);
}

void setStockBaseAddress(QString const& value)
{
    write(stockBaseAddressKey, value, primaryStore);
}

QString stockManifestPath()
{
    return read(stockManifestPathKey, Zanvel::Util::fromUtf8(resourceFile(stockManifestFile)), primaryStore);
}

void setStockManifestPath(QString const& value)
{
    write(stockManifestPathKey, value, primaryStore);
}

bool stockLoopbackHttpAllowed()
{
    return read(stockLoopbackHttpAllowedKey, stockLoopbackHttpAllowedDefault, primaryStore);
}

void setStockLoopbackHttpAllowed(bool const& value)
{
    write(stockLoopbackHttpAllowedKey, value, primaryStore);
}

QString stabilizedFilePath()
{
    return read(stabilizedFilePathKey, Settings::defaultStabilizedFilePath(), primaryStore);
}

void setStabilizedFilePath(QString const& value)
{
    write(stabilizedFilePathKey, value, primaryStore);
}

// Container, video codec and audio codec are three separate settings. The container alone
// determines the suffix in generateStabilizedFilePath.
std::string stabilizedFileFormat()
{
    return read(stabilizedFileFormatKey, stabilizedFileFormatDefault, primaryStore);
}

void setStabilizedFileFormat(std::string const& value)
{
    write(stabilizedFileFormatKey, value, primaryStore);
}

std::string stabilizedFileCodecVideo()
{
    return read(stabilizedFileCodecVideoKey, stabilizedFileCodecVideoDefault, primaryStore);
}

void setStabilizedFileCodecVideo(std::string const& value)
{
    write(stabilizedFileCodecVideoKey, value, primaryStore);
}

std::string stabilizedFileCodecAudio()
{
    return read(stabilizedFileCodecAudioKey, stabilizedFileCodecAudioDefault, primaryStore);
}

void setStabilizedFileCodecAudio(std::string const& value)
{
    write(stabilizedFileCodecAudioKey, value, primaryStore);
}

QString defaultZanvelLibraryPath()
{
    // The library folder is looked up anew on each call and the result is brought into native
    // form. besideLibrary builds on this path.
    return cleaned(Zanvel::Util::GetZanvelLibraryPath(Zanvel::Util::fromUtf8(zanvelLibrary)));
}

QString productName()
{
    boost::shared_ptr<Zanvel::App::ICustomizationManager const> const manager = Details::customizationManager();
    // Company and product name are joined by a space in a single pass, so a "%" in either stays as
    // it is. The result also serves as a folder name in the default paths, which therefore move
    // when one of the names changes.
    return QStringLiteral("%1 %2").arg(
        Zanvel::Util::fromUtf8(manager->GetCompanyName()), Zanvel::Util::fromUtf8(manager->GetProductName()));
}

QString defaultProjectPath()
{
    // Projects and downloaded resources sit in the product's folder next to the library, unlike
    // recordings and stabilized files, which go below the user's music and movies folders.
    return besideLibrary(projectDirectory);
}

QString defaultDownloadableResourcesPath()
{
    return besideLibrary(resourcesDirectory);
}

QString defaultAudioRecordPath()
{
    return belowStandardLocation(QStandardPaths::MusicLocation, audioRecordDirectory);
}

QString defaultStabilizedFilePath()
{
    return belowStandardLocation(QStandardPaths::MoviesLocation, stabilizedFileDirectory);
}

QString generateAudioRecordFilePath()
{
    // Read once, so the folder that is searched and the folder in the result are the same.
    QString const folder = audioRecordPath();
    // The three hyphens of the wildcard are those after "Rec", after the number and between date
    // and time. With recordings numbered 3 and 12 in the folder the next one gets 13; gaps are not
    // filled.
    long long const highest
        = highestNumber(folder, QStringLiteral("Rec-*-*-*.*"), QStringLiteral("Rec-(\\d+)-.*"));
    QString const name = QStringLiteral("Rec-%1-%2.%3")
                             .arg(QString::number(highest + 1),
                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd-HH.mm.ss")),
                                 lowerCased(audioRecordFormat()));
    // Only a name is made here: the folder is not created and the file is not reserved.
    return folder + QDir::separator() + name;
}

QString generateStabilizedFilePath(QString const& sourcePath)
{
    // baseName() stops at the first dot, so "trip.final.mov" and "trip.mov" both give "trip" and
    // share one run of numbers.
    QString const base = QFileInfo(sourcePath).baseName();
    QString const folder = stabilizedFilePath();
    // The name goes into two pattern languages and is escaped for each, so that "a+b" or "clip[1]"
    // is searched for literally. The suffix does not matter for the count: "trip-1.mp4" and
    // "trip-4.avi" lead to number 5.
    long long const highest = highestNumber(
        folder, escapedWildcard(base) + QStringLiteral("-*.*"), QRegExp::escape(base) + QStringLiteral("-(\\d+).*"));
    // No time stamp is part of this name, so a second call before the first file exists returns
    // the same path again.
    QString const name
        = QStringLiteral("%1-%2.%3").arg(base, QString::number(highest + 1), lowerCased(stabilizedFileFormat()));
    return folder + QDir::separator() + name;
}

QString projectNameDefault()
{
    // Translated at each call, so the name follows the language in use at that moment.
    return QObject::tr("New Project");
}

QString projectFileExtension()
{
    return Zanvel::Util::fromUtf8(Details::customizationManager()->GetProjectExtension());
}

std::string presetFilePath()
{
    // Without the leading "::" the name would mean this function and not the constant.
    return resourceFile(::presetFilePath);
}

std::string presetOrderFilePath()
{
    return resourceFile(::presetOrderFilePath);
}

std::string transitionPreviewImageAPath()
{
    // The preview images, like the preset files, are named relative to the resources folder and
    // come back as absolute UTF-8 paths.
    return resourceFile(transitionPreviewFileAPath);
}

std::string transitionPreviewImageBPath()
{
    return resourceFile(transitionPreviewFileBPath);
}

std::string titlePreviewImagePath()
{
    return resourceFile(titlePreviewFilePath);
}

std::string effectPreviewImagePath()
{
    return resourceFile(effectPreviewFilePath);
}

std::string audioPreviewImagePath()
{
    return resourceFile(audioPreviewFilePath);
}

QString stockMusicPath()
{
    // A fixed fragment with a slash at both ends, as are the next two. They are not joined with
    // the resources folder here, whereas the titles and flying objects paths are.
    return QStringLiteral("/Music/");
}

QString stockVideoPath()
{
    return QStringLiteral("/Video/");
}

QString stockBackgroundsPath()
{
    return QStringLiteral("/Backgrounds/");
}

QString stockTitlesSvgPath()
{
    // Joined as text instead of through resourceFile, which keeps the forward slashes and the
    // closing one, so a file name can be appended directly.
    return Zanvel::Util::fromUtf8(Zanvel::App::GetPathToResources().utf8string())
        + QStringLiteral("/resources/samples/stock/titles/svg/");
}

QString flyingObjectsPath()
{
    return Zanvel::Util::fromUtf8(Zanvel::App::GetPathToResources().utf8string())
        + QStringLiteral("/resources/samples/stock/flyingObjects/");
}

QString countDownImagePath()
{
    // Yields a Qt resource name, which works with Qt's own loaders but not as a path for other
    // file functions.
    return countDownPadImage;
}

QFont countFiguresDownFont()
{
    return countDownFont;
}

} // namespace Settings

// Defined outside the Settings namespace, whose functions call it unqualified. The name is taken
// relative to the resources folder.
std::string resourceFile(std::string const& name)
{
    Zanvel::ioPath path = Zanvel::App::GetPathToResources();
    path /= Zanvel::ioPath(name);
    // Separators are made native before the path is made absolute and converted to UTF-8. The
    // existence of the file is not tested, so a missing resource shows up when the caller opens
    // it.
    return path.make_preferred().absolute_path().utf8string();
}
