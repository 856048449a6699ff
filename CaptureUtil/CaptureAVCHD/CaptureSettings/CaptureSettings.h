#pragma once

#include "CaptureSettings/TaskState.h"
#include "Export.h"

#include "Zanvel/CaptureUtil/ICaptureSettings.h"
#include "Zanvel/RefCountImpl.h"
#include "Zanvel/ioPath.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

// One clip file of a camcorder: its name, size and time, and a preview picture made on the
// global thread pool. One preview runs at a time; a second DoPreview waits for the first.
class CAMVEX_EXPORT CaptureSettings : public RefCounted<IAVCHDCaptureSettings>
{
public:
    static boost::intrusive_ptr<CaptureSettings> Create(ioPath const& path);

    explicit CaptureSettings(ioPath const& path);
    ~CaptureSettings() override;

    std::string GetDisplayName() const override;
    int GetSupportedCaptureType() const override;
    std::string GetFilePath() const override;
    std::uint64_t Size() const override;
    std::int64_t CreationTime() const override;
    // The observer hears previewReady once, on a pool thread, after the task has ended: it may
    // start the next preview or drop its reference from there.
    void DoPreview(ICaptureSettingsObserver* observer) override;
    void CancelPreviewTask() const override;

private:
    void previewTask(ICaptureSettingsObserver* observer);
    // The first frame after a seek to 0; null when cancelled or none decodes.
    boost::intrusive_ptr<Proc::IDataVideo> previewTaskImpl() const;

    ioPath const m_path;
    // Read and written without m_mutex (the clip reader reads it as its cancel flag); turned
    // Idle only under m_mutex, the predicate of m_idle.
    mutable std::atomic<TaskState::Values> m_state{TaskState::Idle};
    std::mutex m_mutex;
    std::condition_variable m_idle;
};

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
