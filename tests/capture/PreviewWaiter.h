#pragma once

#include "Zanvel/CaptureUtil/ICaptureSettings.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// Waits for the preview pictures a settings object delivers on its pool thread.
class PreviewWaiter : public Zanvel::CaptureUtil::ICaptureSettingsObserver
{
public:
    void previewReady(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const& frame) override
    {
        std::function<void()> then;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_frame = frame;
            then = onReady;
        }
        if (then)
            then();
        // Counted and told under the lock, last: a test that hears it may end and destroy the
        // waiter at once.
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_count;
        m_changed.notify_all();
    }

    // Whether the `count`th picture came; the bound only keeps a broken preview from hanging the
    // test.
    bool waitFor(int count = 1)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_count >= count; });
    }

    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frame;
    }

    // Run on the pool thread inside previewReady.
    std::function<void()> onReady;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> m_frame;
    int m_count = 0;
};
