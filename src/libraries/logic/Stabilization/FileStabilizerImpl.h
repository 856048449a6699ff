#pragma once

#include "Stabilization/FileStabilizer.h"
#include "Util/Scheduler.h"

#include "Zanvel/Proc/IEffect.h"
#include "Zanvel/Proc/IProcessingEvents.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamProcessor.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <QString>

#include <boost/intrusive_ptr.hpp>

#include <mutex>

namespace Types {
class String;
}

namespace Zanvel {
namespace Core {
class CoreManager;
}
} // namespace Zanvel

namespace Stabilization {

// Makes the stabilized copy of one file: decoder, deshake effect, even-size crop, encoders and
// muxer into a temporary file of its own, renamed onto the copy's name once the chain has
// reported its end; when an overlapping run of the same source has put its copy there first,
// that copy is the result. The name is the MD5 of the source's description, file
// name, size and modification time, so an unchanged source maps to the copy made before,
// which is then reused without encoding.
//
// Created on the GUI thread, which also runs the progress poll; `execute` runs on a task
// worker thread and the processing events come from the processor's threads.
class FileStabilizerImpl : public FileStabilizer, public Zanvel::Proc::IProcessingEvents
{
public:
    FileStabilizerImpl(Types::String const& path, Zanvel::Core::CoreManager& manager);
    ~FileStabilizerImpl() override;

    void execute(Task::Object::Reporter* reporter) override;

    // Read after execute has returned.
    int errorCode() const override;
    QString const& filePathOutput() const override;
    int result() const override;

    // The name of a copy for that key text: 32 upper-case hex digits, a dot, the extension.
    static QString copyName(QString const& key, QString const& extension);

protected:
    void OnException(boost::exception_ptr error) override;
    void OnProgress(int percent, long long position, long long duration, int elapsed, int remaining) override;
    void OnStart() override;
    void OnPause() override;
    void OnResume() override;
    void OnStop() override;

private:
    using VideoPtr = boost::intrusive_ptr<Zanvel::Proc::IStreamVideo>;
    using AudioPtr = boost::intrusive_ptr<Zanvel::Proc::IStreamAudio>;

    void run();
    void createSourceStreams(QString const& path, VideoPtr& video, AudioPtr& audio, QString& description,
                             bool applyFilters);
    void generateOutputPath(QString const& description);
    void generateOutputPathTemp();
    VideoPtr applyStabilizer(VideoPtr const& video);
    // Crops odd sides to even ones, which the encoders need.
    VideoPtr applyResizer(VideoPtr const& video);
    void startStabilizing(VideoPtr const& video, AudioPtr const& audio);
    bool existingCopyIsValid();
    void cleanup();
    void settleRefusedRename();
    void fail(boost::exception_ptr const& error);
    void reportProgress();
    boost::intrusive_ptr<Zanvel::Proc::IStreamProcessor> currentProcessor();
    // A copy taken under the lock, for the worker while the chain may still clear it.
    QString lockedOutputPath() const;

    QString const sourcePath;        // set at construction
    Zanvel::Core::CoreManager& coreManager;
    QString tempPath;                // worker thread only
    mutable std::mutex mutex;
    QString outputPath;              // guarded by mutex
    boost::intrusive_ptr<Zanvel::Proc::IStreamProcessor> processor; // guarded by mutex
    boost::intrusive_ptr<Zanvel::Proc::IEffect> deshake;            // guarded by mutex
    VideoPtr deshaken;                                               // guarded by mutex
    Task::Object::Reporter* reporter = nullptr;                      // guarded by mutex
    int progress = 0;                // percent; guarded by mutex
    int resultCode = ResultNone;     // guarded by mutex
    int lastErrorCode = 0;           // guarded by mutex
    Zanvel::Util::Scheduler<FileStabilizerImpl> scheduler; // GUI thread
};

} // namespace Stabilization
