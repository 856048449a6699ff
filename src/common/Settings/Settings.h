#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

#include <boost/rational.hpp>

#include <string>

// The user's persistent settings, each with a fixed key, type, default and store; the default
// folders of the application; generated names of new files; and the files delivered with the
// application. No value is cached: every getter asks its store, every setter writes at once.
namespace Settings {

extern std::string const zanvelLibrary;
extern QString const projectDirectory;
extern QString const resourcesDirectory;
extern QString const audioRecordDirectory;
extern QString const stabilizedFileDirectory;
extern QFont const countDownFont;
extern QString const countDownPadImage;
// The largest number of entries kept in the export destination history.
extern int const targetHistoryLength;

QString exportPath();
void setExportPath(QString const& value);
QString projectPath();
void setProjectPath(QString const& value);

QString lastAddMediaPath();
void setLastAddMediaPath(QString const& value);
QString lastAddImagePath();
void setLastAddImagePath(QString const& value);
QString lastAddAudioPath();
void setLastAddAudioPath(QString const& value);
QString lastAddDirectoryPath();
void setLastAddDirectoryPath(QString const& value);
QString lastAddImageDirectoryPath();
void setLastAddImageDirectoryPath(QString const& value);

std::string targetHistory();
void setTargetHistory(std::string const& value);
QString lastTarget();
void setLastTarget(QString const& value);
bool openOutputAfterExport();
void setOpenOutputAfterExport(bool const& value);
std::string lastUsedPresetGroup();
void setLastUsedPresetGroup(std::string const& value);
std::string lastUsedPresetId();
void setLastUsedPresetId(std::string const& value);

bool dontShowNewProjectDialog();
void setDontShowNewProjectDialog(bool const& value);
int lastUsedVideoWidth();
void setLastUsedVideoWidth(int const& value);
int lastUsedVideoHeight();
void setLastUsedVideoHeight(int const& value);
int lastUsedVideoResize();
void setLastUsedVideoResize(int const& value);
boost::rational<long long> lastUsedFrameRate();
void setLastUsedFrameRate(boost::rational<long long> const& value);
int lastUsedAudioSampleRate();
void setLastUsedAudioSampleRate(int const& value);
int lastUsedAudioChLayout();
void setLastUsedAudioChLayout(int const& value);
bool keepVideoAspect();
void setKeepVideoAspect(bool const& value);
// The most undo steps a document keeps.
int history();
void setHistory(int const& value);

// Both in the shared store.
bool autoUpdate();
void setCheckForUpdates(bool const& value);
bool sendStatistics();
void setSendStatistics(bool const& value);

std::string recentProjects();
void setRecentProjects(std::string const& value);

QByteArray mainWindowGeometry();
void setMainWindowGeometry(QByteArray const& value);
QByteArray mainWindowState();
void setMainWindowState(QByteArray const& value);
QByteArray splitterMainGeometry();
void setSplitterMainGeometry(QByteArray const& value);
QByteArray splitterMainState();
void setSplitterMainState(QByteArray const& value);
QByteArray splitterTopPanelGeometry();
void setSplitterTopPanelGeometry(QByteArray const& value);
QByteArray splitterTopPanelState();
void setSplitterTopPanelState(QByteArray const& value);

QString audioRecordPath();
void setAudioRecordPath(QString const& value);
std::string audioRecordFormat();
void setAudioRecordFormat(std::string const& value);
std::string audioRecordCodec();
void setAudioRecordCodec(std::string const& value);

QString downloadableResourcesPath();
void setDownloadableResourcesPath(QString const& value);
// Where missing stock files are fetched from: the https or file: address that the stock file
// paths follow; by default the file: address of the installed stock folder.
QString stockBaseAddress();
void setStockBaseAddress(QString const& value);
// The list of the stock files' sizes and SHA-256, installed beside them.
QString stockManifestPath();
void setStockManifestPath(QString const& value);
// Lets stock files come over plain http from 127.0.0.1 (tests); off by default.
bool stockLoopbackHttpAllowed();
void setStockLoopbackHttpAllowed(bool const& value);

QString stabilizedFilePath();
void setStabilizedFilePath(QString const& value);
std::string stabilizedFileFormat();
void setStabilizedFileFormat(std::string const& value);
std::string stabilizedFileCodecVideo();
void setStabilizedFileCodecVideo(std::string const& value);
std::string stabilizedFileCodecAudio();
void setStabilizedFileCodecAudio(std::string const& value);

// Default folders, computed at every call and never created.
QString defaultZanvelLibraryPath();
QString productName();
QString defaultProjectPath();
QString defaultDownloadableResourcesPath();
QString defaultAudioRecordPath();
QString defaultStabilizedFilePath();

// The path of the next voice-over recording, numbered one past the highest "Rec-<n>-..." file of
// the voice-over folder.
QString generateAudioRecordFilePath();
// The path of the next stabilized copy of a source file, numbered one past the highest
// "<base>-<n>..." file of the stabilized-file folder.
QString generateStabilizedFilePath(QString const& sourcePath);

QString projectNameDefault();
// Without the dot.
QString projectFileExtension();

std::string presetFilePath();
std::string presetOrderFilePath();
std::string transitionPreviewImageAPath();
std::string transitionPreviewImageBPath();
std::string titlePreviewImagePath();
std::string effectPreviewImagePath();
std::string audioPreviewImagePath();

// Suffixes of the stock sub-folders, with a leading and a trailing slash.
QString stockMusicPath();
QString stockVideoPath();
QString stockBackgroundsPath();

QString stockTitlesSvgPath();
QString flyingObjectsPath();
QString countDownImagePath();
QFont countFiguresDownFont();

} // namespace Settings

// The absolute UTF-8 path of a file delivered below the application's resources folder; a name
// with "/" inside addresses a sub-folder.
std::string resourceFile(std::string const& name);
