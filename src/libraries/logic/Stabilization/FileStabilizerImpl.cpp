/*
 * Makes the stabilized copy of a video, or finds that one made earlier still serves. On the worker
 * thread, execute opens and describes the source, derives the copy's name from that description,
 * and only when no usable file has that name encodes into a temporary file. Meanwhile the
 * processor's callbacks and the scheduled poll update progress and outcome, which is why these are
 * shared under the mutex. A cancel surfaces in the poll, as an exception from the reporter, and
 * the poll then stops the chain. A completed encoding becomes the copy only in cleanup, which
 * waits for the processor and renames the file.
 */
#include "Stabilization/FileStabilizerImpl.h"

#include "Settings/Settings.h"
#include "Types/String.h"

#include "Zanvel/ClientAPI/OpenSource.h"
#include "Zanvel/Conf/IFormatCodecAudio.h"
#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Core/DataInputString.h"
#include "Zanvel/Core/MD5Generate.h"
#include "Zanvel/Core/DataOutputFF.h"
#include "Zanvel/Exception.h"
#include "Zanvel/Proc/CreateStreamProcessor.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/ProcessingError.h"
#include "Zanvel/Proc/SettingsEffectDeshake.h"
#include "Zanvel/Proc/SettingsResizer.h"
#include "Zanvel/Proc/TimeToProgress.h"
#include "Zanvel/Proc/TranscodingErrors.h"
#include "Zanvel/Util/StringConversion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <exception>
#include <mutex>
#include <vector>

namespace Stabilization {

// Has no dot of its own: the temporary name and the controller's sweep pattern both add it. After
// a change here, leftovers with the old extension are no longer swept.
QString const TEMP_EXTENSION = QStringLiteral("temp");

namespace {

using Zanvel::Conf::GetChild;
using Zanvel::Conf::IFormatCodec;
using Zanvel::Conf::SetChild;
using Zanvel::Core::Property;
namespace StabilizerErrors = Zanvel::Proc::TranscodingErrors;

int const kPollIntervalMs = 100;

Zanvel::ioPath stabilizerPath(QString const& path)
{
    return Zanvel::ioPath(Zanvel::Util::toUtf8(path));
}

// The stream's duration, bit rate and codec name, as the copy's key text has them.
QString describeStabilizerStream(Zanvel::Proc::IStreamRaw const& stream)
{
    // The parts are joined without separators: duration 5000, bit rate 800 and codec h264 give
    // 5000800h264, and without a codec the same stream gives 50000. The text feeds the hash in the
    // copy's name, so any change to its form means that existing copies are no longer found.
    boost::intrusive_ptr<IFormatCodec const> const codec = stream.GetFormatCodecBase();
    long long const bitrate = codec ? GetChild(codec->GetProperties(), IFormatCodec::TAG_BITRATE).GetInt() : 0;
    std::string const name = codec ? GetChild(codec->GetProperties(), IFormatCodec::TAG_NAME).GetString() : std::string();
    return QString::number(stream.GetDuration(), 10) + QString::number(bitrate, 10) + Zanvel::Util::fromUtf8(name);
}

// The encoder settings of a stream: its own format with another codec.
Property stabilizerEncoderSettings(IFormatCodec const& format, std::string const& codecId, bool globalHeader)
{
    Property settings = format.GetProperties();
    SetChild(settings, IFormatCodec::TAG_CODEC_ID).SetString(codecId);
    // The muxer decides this flag, so it has to exist before the encoders are made.
    SetChild(settings, IFormatCodec::TAG_GLOBAL_HEADER).SetBool(globalHeader);
    return settings;
}

// Lowers A to Z only, so that the UTF-8 bytes of other letters stay as they are.
QByteArray asciiLowered(QByteArray bytes)
{
    for (char& byte : bytes)
    {
        // Q becomes q, while the bytes of a letter such as É lie outside A to Z whether char is
        // signed or not.
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte - 'A' + 'a');
    }
    return bytes;
}

} // namespace

// The path is kept as a string of its own, so the worker does not touch the path object.
FileStabilizerImpl::FileStabilizerImpl(Types::String const& path, Zanvel::Core::CoreManager& manager)
    : sourcePath(path)
    , coreManager(manager)
    , scheduler(this, &FileStabilizerImpl::reportProgress, kPollIntervalMs)
{
}

FileStabilizerImpl::~FileStabilizerImpl() = default;

QString FileStabilizerImpl::copyName(QString const& key, QString const& extension)
{
    // Case of A to Z and outer blanks do not count: " Clip.MP4 " and "clip.mp4" lead to the same
    // name.
    QByteArray const lowered = asciiLowered(key.toUtf8().trimmed());
    std::string const bytes = lowered.toStdString();
    Zanvel::Core::DataInputString input(bytes);
    std::string const md5 = Zanvel::Core::MD5Generate(input, std::string());
    // The digest comes as raw bytes, 16 for an MD5, and each becomes two hex digits.
    QByteArray const digest = QByteArray(md5.data(), static_cast<int>(md5.size())).toHex().toUpper();
    return QStringLiteral("%1.%2").arg(QString::fromLatin1(digest), extension.toLower());
}

void FileStabilizerImpl::execute(Task::Object::Reporter* taskReporter)
{
    {
        std::lock_guard<std::mutex> const lock(mutex);
        reporter = taskReporter;
    }
    try
    {
        run();
    }
    catch (std::exception const&)
    {
        LOG(ERROR) << boost::current_exception_diagnostic_information();
        // The failure is recorded before cleanup runs, because cleanup renames the temporary file
        // only for a completed result; this way a partial file is deleted instead.
        fail(boost::current_exception());
        cleanup();
    }
    // The poll can still fire after this return, and a null reporter keeps it from using one whose
    // task has ended.
    std::lock_guard<std::mutex> const lock(mutex);
    reporter = nullptr;
}

void FileStabilizerImpl::run()
{
    VideoPtr video;
    AudioPtr audio;
    QString description;
    createSourceStreams(sourcePath, video, audio, description, true);
    if (!video)
        Zanvel::Proc::ThrowTranscodingError(StabilizerErrors::NO_SUITABLE_STREAMS, {}, 0, "The source has no video");
    // The name depends on the description, so the source has to be opened even when a copy turns
    // out to exist.
    generateOutputPath(description);
    if (existingCopyIsValid())
    {
        std::lock_guard<std::mutex> const lock(mutex);
        resultCode = ResultReused;
        return;
    }
    // The poll starts only when there is something to encode, and after the deshake effect it
    // reads from has been set.
    scheduler.schedule();
    startStabilizing(video, audio);
    // The normal end also goes through cleanup, which blocks until the processor has stopped and
    // then puts the file in place.
    cleanup();
}

bool FileStabilizerImpl::existingCopyIsValid()
{
    QString const path = lockedOutputPath();
    if (!QFileInfo(path).isFile())
        return false;
    VideoPtr video;
    AudioPtr audio;
    QString description;
    try
    {
        // Without filters, since a video stream that opens is proof enough here. Applying them
        // would also overwrite deshake and deshaken, which the poll uses for the actual chain.
        createSourceStreams(path, video, audio, description, false);
    }
    catch (std::exception const&)
    {
        // The video may have been set before a later stream threw; such a file does not count as
        // valid.
        video.reset();
    }
    if (video)
        return true;
    // An unusable file is removed to free the name, as QFile::rename does not overwrite an
    // existing file.
    QFile::remove(path);
    return false;
}

void FileStabilizerImpl::createSourceStreams(QString const& path, VideoPtr& video, AudioPtr& audio,
                                             QString& description, bool applyFilters)
{
    boost::intrusive_ptr<Zanvel::Proc::ICodecFactory> const codecs = coreManager.GetCodecFactory();
    boost::intrusive_ptr<Zanvel::Proc::IFilterFactory> const filters = coreManager.GetFilterFactory();
    boost::intrusive_ptr<Zanvel::ClientAPI::ISource> const source = Zanvel::ClientAPI::OpenSource(stabilizerPath(path));
    description = Zanvel::Util::fromUtf8(
        GetChild(source->GetFormatFile()->GetProperties(), Zanvel::Conf::IFormatFile::TAG_CONTAINER).GetString());
    for (int index = 0; index < source->GetStreamCount(); ++index)
    {
        boost::intrusive_ptr<Zanvel::Proc::IStreamRaw> const raw = source->GetStream(index);
        if (!raw)
            continue;
        int const type = raw->GetMediaType();
        if (type != Zanvel::Proc::IStreamRaw::MEDIA_TYPE_VIDEO && type != Zanvel::Proc::IStreamRaw::MEDIA_TYPE_AUDIO)
            continue;
        // Every video and audio stream goes into the description, but only the first of each kind
        // into the chain: a file with one video and two audio tracks adds three parts and yields
        // two streams.
        description += describeStabilizerStream(*raw);
        if (type == Zanvel::Proc::IStreamRaw::MEDIA_TYPE_VIDEO && !video)
        {
            video = filters->CreateVideoFilterStream(codecs->CreateVideoDecoder(raw), Zanvel::Proc::ImplNames::DEFAULT);
            // vid.stab takes even sides only, so the crop to even sides comes first.
            if (applyFilters)
                video = applyStabilizer(applyResizer(video));
        }
        else if (type == Zanvel::Proc::IStreamRaw::MEDIA_TYPE_AUDIO && !audio)
        {
            audio = codecs->CreateAudioDecoder(raw);
        }
    }
}

void FileStabilizerImpl::generateOutputPath(QString const& description)
{
    QFileInfo const source(sourcePath);
    // The folder is not part of the key: a source moved with its name, size and time unchanged
    // keeps its copy, while an edit that alters size or modification time leads to a new name.
    QString const key = description + source.fileName() + QString::number(source.size(), 10)
                        + QString::number(source.lastModified().toMSecsSinceEpoch(), 10);
    QString const folder = Settings::stabilizedFilePath();
    QDir().mkpath(folder);
    QString const path = folder + QDir::separator()
                         + copyName(key, Zanvel::Util::fromUtf8(Settings::stabilizedFileFormat()));
    std::lock_guard<std::mutex> const lock(mutex);
    outputPath = path;
}

void FileStabilizerImpl::generateOutputPathTemp()
{
    // A name of this run's own, so that a run winding down after a cancel and a new run for
    // the same source never share or delete each other's file.
    QString const unique = QUuid::createUuid().toString(QUuid::Id128);
    // The arg call with several strings replaces all markers in one pass, so a percent sign and
    // digit in the folder's path are not taken for a marker.
    tempPath = QStringLiteral("%1.%2.%3").arg(lockedOutputPath(), unique, TEMP_EXTENSION);
}

FileStabilizerImpl::VideoPtr FileStabilizerImpl::applyStabilizer(VideoPtr const& video)
{
    boost::intrusive_ptr<Zanvel::Proc::IEffect> const effect = coreManager.GetEffectFactory()->CreateEffect(
        Zanvel::Proc::SettingsEffectDeshake::CLASS_ID, Zanvel::Proc::ImplNames::DEFAULT);
    boost::intrusive_ptr<Zanvel::Proc::IFilterEffectVideo> const filter =
        coreManager.GetFilterFactory()->CreateVideoEffectFilter(video, Zanvel::Proc::ImplNames::DEFAULT);
    Zanvel::Proc::SettingsEffectDeshake settings;
    settings.searchRange = 128;
    settings.exhaustiveSearch = true;
    effect->SetSettings(settings);
    // The effect covers the stream from its start to its full duration.
    effect->SetTimeInterval(0, filter->GetDuration(), &Zanvel::Proc::TimeToProgress::Linear);
    filter->AddEffect(effect);
    // Both are kept for the poll: the effect tells how far its reading ahead has come, and the
    // filter can be terminated on a cancel.
    std::lock_guard<std::mutex> const lock(mutex);
    deshake = effect;
    deshaken = filter;
    return filter;
}

FileStabilizerImpl::VideoPtr FileStabilizerImpl::applyResizer(VideoPtr const& video)
{
    Zanvel::Conf::FrameInfo const frame = video->GetFormatCodec()->GetFrameInfo();
    // A frame of 1921 x 1080 gives 1 and 0, so one column is cropped and 1920 x 1080 remains; 1280
    // x 720 gives 0 and 0 and passes through without a resizer.
    unsigned const oddWidth = frame.width % 2;
    unsigned const oddHeight = frame.height % 2;
    if (oddWidth == 0 && oddHeight == 0)
        return video;
    boost::intrusive_ptr<Zanvel::Proc::IFilterResizer> const resizer = coreManager.GetFilterFactory()->CreateResizer(
        video, Zanvel::Proc::ImplNames::DEFAULT);
    if (!resizer)
        return video;
    // The encoders want even sides: one column off the right, one row off the bottom.
    Zanvel::Proc::SettingsResizer settings;
    settings.SetImplName(Zanvel::Proc::ImplNames::FFMPEG);
    settings.SetResizeType(Zanvel::Proc::SettingsResizer::RESIZE_TYPE_NONE);
    settings.SetCrop(0, oddWidth, 0, oddHeight);
    resizer->SetSettings(settings);
    return resizer;
}

void FileStabilizerImpl::startStabilizing(VideoPtr const& video, AudioPtr const& audio)
{
    // The name is stored before the file is created, so cleanup can delete the file whichever
    // later step throws.
    generateOutputPathTemp();
    boost::intrusive_ptr<Zanvel::Core::DataOutputFF> output;
    try
    {
        // The temporary file is already a name of this run's own, renamed once complete.
        output = Zanvel::Core::DataOutputFF::Create(stabilizerPath(tempPath), Zanvel::Core::DataOutputFF::Placement::NewFile);
    }
    catch (Zanvel::Exception const& failure)
    {
        // Thrown again as a transcoding error, so that fail records the output as the cause.
        Zanvel::Proc::ThrowTranscodingError(StabilizerErrors::OUTPUT_FAILED, {}, 0, failure.description());
    }
    boost::intrusive_ptr<Zanvel::Conf::IFormatFile> const format = Zanvel::Conf::IFormatFile::Create();
    SetChild(format->GetProperties(), Zanvel::Conf::IFormatFile::TAG_CONTAINER).SetString(Settings::stabilizedFileFormat());
    boost::intrusive_ptr<Zanvel::Proc::IMuxer> const muxer = coreManager.GetMuxerFactory()->CreateMuxer(format, output);
    bool const globalHeader = muxer->IsGlobalHeaderRequired();

    std::vector<boost::intrusive_ptr<Zanvel::Proc::IStream>> streams;
    streams.push_back(coreManager.GetCodecFactory()->CreateVideoEncoder(
        video, stabilizerEncoderSettings(*video->GetFormatCodec(), Settings::stabilizedFileCodecVideo(), globalHeader)));
    // A source without audio gives a copy with a video stream alone.
    if (audio)
        streams.push_back(coreManager.GetCodecFactory()->CreateAudioEncoder(
            audio, stabilizerEncoderSettings(*audio->GetFormatCodec(), Settings::stabilizedFileCodecAudio(), globalHeader)));
    boost::intrusive_ptr<Zanvel::Proc::IStreamProcessor> const created = Zanvel::Proc::CreateStreamProcessor(streams, muxer);
    // The handler is set and the processor stored before Start, so that no event is missed and a
    // cancel finds a processor to stop.
    created->SetEventsHandler(this);
    {
        std::lock_guard<std::mutex> const lock(mutex);
        processor = created;
    }
    created->Start();
}

boost::intrusive_ptr<Zanvel::Proc::IStreamProcessor> FileStabilizerImpl::currentProcessor()
{
    std::lock_guard<std::mutex> const lock(mutex);
    return processor;
}

void FileStabilizerImpl::cleanup()
{
    // The wait happens on a copy of the pointer with the mutex free: the processor's callbacks
    // take that mutex, and holding it here would block them and the wait for good.
    if (boost::intrusive_ptr<Zanvel::Proc::IStreamProcessor> const running = currentProcessor())
        running->WaitUntilStopped();
    // Nothing was written if the run failed before a temporary name was chosen.
    if (tempPath.isEmpty())
        return;
    bool refused = false;
    {
        std::lock_guard<std::mutex> const lock(mutex);
        // Only a completed result is renamed. The rename is refused when a file already has the
        // copy's name, which an overlapping run may have put there since the check in run.
        refused = resultCode == ResultCompleted && !outputPath.isEmpty() && !QFile::rename(tempPath, outputPath);
    }
    if (refused)
        settleRefusedRename();
    // After a successful rename nothing has this name any more and the call has no effect; in the
    // other cases it discards what was written.
    QFile::remove(tempPath);
}

void FileStabilizerImpl::settleRefusedRename()
{
    // A stabilization of the same source that ended first has put its copy in place: that copy
    // is the result. A file there that is no copy gives way to this one.
    bool const reused = existingCopyIsValid();
    // Taken only now, because existingCopyIsValid locks the same mutex, which is not recursive. In
    // between, the poll may have recorded a cancel, so the result is checked again.
    std::lock_guard<std::mutex> const lock(mutex);
    if (resultCode != ResultCompleted)
        return;
    if (reused)
    {
        resultCode = ResultReused;
        return;
    }
    // An unusable file in the way was removed by the check above, so a second attempt can succeed.
    if (QFile::rename(tempPath, outputPath))
        return;
    // No copy was made: a failure, not a success without a file.
    outputPath.clear();
    resultCode = ResultFailed;
    lastErrorCode = StabilizerErrors::OUTPUT_FAILED;
}

void FileStabilizerImpl::fail(boost::exception_ptr const& error)
{
    int const code = Zanvel::Proc::ProcessingError::MakeProcessingErrorFromException(error).GetErrorCode();
    std::lock_guard<std::mutex> const lock(mutex);
    // An empty path together with the failed result tells the controller that there is no file to
    // hand on.
    outputPath.clear();
    lastErrorCode = code;
    resultCode = ResultFailed;
}

void FileStabilizerImpl::reportProgress()
{
    boost::intrusive_ptr<Zanvel::Proc::IStreamProcessor> toStop;
    VideoPtr toTerminate;
    {
        std::lock_guard<std::mutex> const lock(mutex);
        // Once a cancel is recorded, or execute has returned, nothing more is reported.
        if (reporter && resultCode != ResultCancelled)
        {
            try
            {
                // The deshake effect reads the whole clip before the encoders get their
                // first frame: that reading is the first half, the encoding the second.
                double const read = deshake ? deshake->GetPreparedFraction() : 1.0;
                // With half the clip read and nothing encoded this gives (0.5 + 0) / 2 = 0.25;
                // with all of it read and 50 percent encoded, (1 + 0.5) / 2 = 0.75.
                reporter->report((read + progress / 100.0) / 2.0);
            }
            catch (Task::Object::Cancelled const&)
            {
                // Recorded under the lock before the chain is stopped, so that OnStop cannot turn
                // the run into a completed one. The processor may still be null here if it has not
                // been created yet.
                resultCode = ResultCancelled;
                toStop = processor;
                toTerminate = deshaken;
            }
        }
    }
    // Stopping waits for nothing, but it calls back into the events; so outside the lock.
    // Ending the deshaken stream also ends the effect's reading ahead.
    if (toTerminate)
        toTerminate->Terminate();
    if (toStop)
        toStop->Stop();
    // The poll renews itself, so a cancel is noticed even while the effect reads ahead and no
    // encoding progress arrives.
    scheduler.schedule();
}

int FileStabilizerImpl::errorCode() const
{
    std::lock_guard<std::mutex> const lock(mutex);
    return lastErrorCode;
}

QString FileStabilizerImpl::lockedOutputPath() const
{
    std::lock_guard<std::mutex> const lock(mutex);
    return outputPath;
}

// The lock could not protect a reference beyond the return, so callers wait until execute has
// ended; the worker itself uses lockedOutputPath.
QString const& FileStabilizerImpl::filePathOutput() const
{
    return outputPath;
}

int FileStabilizerImpl::result() const
{
    std::lock_guard<std::mutex> const lock(mutex);
    return resultCode;
}

void FileStabilizerImpl::OnException(boost::exception_ptr error)
{
    LOG(ERROR) << "Erorr in conversion while converting stabilized video" << boost::diagnostic_information(error);
    // Only the outcome is recorded here, on the processor's side; the worker deletes the temporary
    // file once its wait in cleanup ends.
    fail(error);
}

void FileStabilizerImpl::OnProgress(int percent, long long, long long, int, int)
{
    {
        std::lock_guard<std::mutex> const lock(mutex);
        progress = percent;
    }
    scheduler.schedule();
}

void FileStabilizerImpl::OnStart()
{
}

void FileStabilizerImpl::OnPause()
{
}

void FileStabilizerImpl::OnResume()
{
}

void FileStabilizerImpl::OnStop()
{
    std::lock_guard<std::mutex> const lock(mutex);
    // A stop alone does not mean success: at 99 percent the result stays ResultNone, which the
    // controller reports as failed. A cancel or failure recorded earlier is kept even at 100.
    if (progress == 100 && resultCode != ResultCancelled && resultCode != ResultFailed)
        resultCode = ResultCompleted;
}

} // namespace Stabilization
