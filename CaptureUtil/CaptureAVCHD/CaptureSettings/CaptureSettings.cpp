/*
 * Answers queries about one clip file and reads a preview frame from it on the global thread pool.
 * DoPreview waits until m_state is Idle, sets it to Running and posts previewTask, which reads the
 * frame, sets the state back to Idle, wakes a waiter and then calls the observer. A cancel only
 * changes that shared atomic, which the reading loop checks before each read.
 */
#include "CaptureSettings/CaptureSettings.h"

#include "Utils/MediaFileReader.h"

#include "Zanvel/Core/GlobalThreadPool.h"

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <limits>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

namespace {

std::string const PREVIEWER = "previewer";
// Marks "no position yet" with a value that differs from 0, where reading starts.
long long constexpr kNoPosition = std::numeric_limits<long long>::min();

} // namespace

boost::intrusive_ptr<CaptureSettings> CaptureSettings::Create(ioPath const& path)
{
    return new CaptureSettings(path);
}

CaptureSettings::CaptureSettings(ioPath const& path) : m_path(path) {}

CaptureSettings::~CaptureSettings()
{
    // The cancel comes before the wait so that a task still Running ends early. When the state is
    // Idle already, the request changes nothing and the wait returns at once.
    CancelPreviewTask();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_state.load() == TaskState::Idle; });
}

std::string CaptureSettings::GetDisplayName() const
{
    return m_path.native().filename().u8string();
}

int CaptureSettings::GetSupportedCaptureType() const
{
    return 1;
}

std::string CaptureSettings::GetFilePath() const
{
    return m_path.utf8string();
}

std::uint64_t CaptureSettings::Size() const
{
    try {
        return std::filesystem::file_size(m_path.native());
    } catch (...) {
        LOG(ERROR) << "Retrieving filesize caused error: " << boost::current_exception_diagnostic_information();
        return 0;
    }
}

std::int64_t CaptureSettings::CreationTime() const
{
    try {
        struct stat status;
        // The value is the file's last modification in seconds since 1970. A failing stat is
        // turned into an exception so that it is logged and answered with 0 like other failures.
        if (stat(m_path.native().c_str(), &status) != 0)
            throw std::filesystem::filesystem_error("cannot read the modification time", m_path.native(),
                                                    std::error_code(errno, std::generic_category()));
        return status.st_mtime;
    } catch (...) {
        LOG(ERROR) << "Retrieving creation time caused error:" << boost::current_exception_diagnostic_information();
        return 0;
    }
}

void CaptureSettings::DoPreview(ICaptureSettingsObserver* observer)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The state turns Running under the same lock that saw it Idle, so two callers cannot both
    // start a task.
    m_idle.wait(lock, [this] { return m_state.load() == TaskState::Idle; });
    m_state = TaskState::Running;
    // The job keeps this object alive until it has told its observer.
    boost::intrusive_ptr<CaptureSettings> self(this);
    boost::asio::post(Core::GetGlobalThreadPool(), [self, observer] { self->previewTask(observer); });
}

void CaptureSettings::CancelPreviewTask() const
{
    // Only Running is replaced. A cancel that arrives while Idle must leave the state alone,
    // because with no task to set it back, later waits for Idle would never end.
    TaskState::Values running = TaskState::Running;
    m_state.compare_exchange_strong(running, TaskState::CancelRequested);
}

void CaptureSettings::previewTask(ICaptureSettingsObserver* observer)
{
    boost::intrusive_ptr<Proc::IDataVideo> frame;
    {
        // The mutex is held for the whole read, so another DoPreview waits until it is over.
        // Cancelling still works meanwhile because it touches only the atomic.
        std::lock_guard<std::mutex> lock(m_mutex);
        frame = previewTaskImpl();
        // Idle replaces Running and CancelRequested alike, so a cancelled task also lets the next
        // one start.
        m_state = TaskState::Idle;
        m_idle.notify_one();
    }
    // Told after the task has ended, so that the observer may start the next preview or drop
    // the last reference of its own; only the observer of this preview hears its frame.
    if (observer)
        observer->previewReady(frame);
}

boost::intrusive_ptr<Proc::IDataVideo> CaptureSettings::previewTaskImpl() const
{
    VideoSplitterPtr video;
    // Only video is asked for, and m_state goes along so that a cancel can reach the reader while
    // it opens the clip.
    if (!GetStreams(m_path, nullptr, &video, nullptr, m_state) || !video)
        return nullptr;
    boost::intrusive_ptr<ICaptureStream<Proc::IStreamVideo>> const stream = video->GetStream(PREVIEWER, nullptr);
    if (!stream || m_state.load() == TaskState::CancelRequested)
        return nullptr;
    stream->RequestSeek(0, nullptr);
    stream->DoSeek();
    long long lastPosition = kNoPosition;
    // With a duration of 100, frameless reads at positions 0, 40 and 40 end the loop at the second
    // 40; a frameless read at position 100 ends it at once.
    while (m_state.load() != TaskState::CancelRequested) {
        if (boost::intrusive_ptr<Proc::IDataVideo> frame = stream->Read())
            return frame;
        long long const position = stream->GetPosition();
        // A read that neither gave a frame nor moved on will not give one later.
        if (position == kNoPosition || position >= stream->GetDuration() || position == lastPosition)
            return nullptr;
        lastPosition = position;
    }
    return nullptr;
}

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
