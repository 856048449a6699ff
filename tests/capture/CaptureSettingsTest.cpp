/*
 * Checks what a single clip tells about itself, its name, size and time, and how its preview is
 * made. DoPreview hands the decoding to the global thread pool and the result reaches a
 * PreviewWaiter, on which the test waits before it looks at the frame. An empty frame stands for a
 * failed or cancelled preview, so the observer hears back in these cases too. PoolBlocker keeps
 * the pool busy where a cancel has to come before the job starts.
 */
#include "FakeCamcorder.h"
#include "LogCapture.h"
#include "PreviewWaiter.h"
#include "TestWaits.h"

#include "CaptureSettings/CaptureSettings.h"

#include "Zanvel/Core/GlobalThreadPool.h"

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace Zanvel::CaptureUtil;
using namespace Zanvel::CaptureUtil::AVCHD;

namespace {

// Compares only the beginning of a line, so the error text after the colon may vary.
bool settingsLogStartsWith(LogCapture const& log, std::string const& prefix)
{
    std::vector<std::string> const lines = log.texts(google::GLOG_ERROR);
    return std::any_of(lines.begin(), lines.end(), [&](std::string const& t) { return t.rfind(prefix, 0) == 0; });
}

// Holds every thread of the global pool until released, so that a job posted meanwhile waits.
class PoolBlocker
{
public:
    // Returns once every blocking job has started. Without that wait a pool thread might still be
    // free and run a preview posted right after.
    PoolBlocker()
    {
        for (int i = 0; i < m_threads; ++i)
            boost::asio::post(Zanvel::Core::GetGlobalThreadPool(), [this] {
                ++m_started;
                m_gate.wait();
                ++m_left;
            });
        while (m_started.load() < m_threads)
            std::this_thread::yield();
    }
    // The blocking jobs still read the gate as they leave it.
    ~PoolBlocker()
    {
        // Opens the gate here as well, so a test that leaves early through a failed ASSERT does
        // not leave the pool stuck. On the normal path release has then run twice.
        release();
        while (m_left.load() < m_threads)
            std::this_thread::yield();
    }
    void release() { m_gate.open(); }

private:
    // Has to match the size of the pool. With more jobs than threads the constructor would spin
    // for ever, and with fewer a free thread could take the preview at once. One core, or 0 for an
    // unknown number, gives 2; eight give 8.
    int const m_threads = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    Gate m_gate;
    std::atomic<int> m_started{0};
    std::atomic<int> m_left{0};
};

} // namespace

TEST(CaptureSettingsTest, NamesItsClip)
{
    FakeCamcorder camcorder;
    std::string const path = camcorder.addClip("STREAM/00012.MTS");
    boost::intrusive_ptr<CaptureSettings> const settings = CaptureSettings::Create(path);
    EXPECT_EQ(settings->GetDisplayName(), "00012.MTS");
    EXPECT_EQ(settings->GetFilePath(), path);
    EXPECT_EQ(settings->GetSupportedCaptureType(), 1);
}

TEST(CaptureSettingsTest, SizeAndTimeAreTheFiles)
{
    FakeCamcorder camcorder;
    std::string const path = camcorder.addClip("STREAM/00000.MTS");
    // The first value is the access time, the second the modification time. They differ so that
    // the check below shows which one CreationTime reports: the modification time.
    utimbuf const times{1500000000, 1600000000};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    boost::intrusive_ptr<CaptureSettings> const settings = CaptureSettings::Create(path);
    EXPECT_EQ(settings->Size(), std::filesystem::file_size(path));
    EXPECT_EQ(settings->CreationTime(), 1600000000);
}

TEST(CaptureSettingsTest, AnUnreadableFileHasSizeAndTimeZero)
{
    LogCapture log;
    // Create accepts a path that does not exist; the failure shows only in the zeros and in one
    // error line for each query.
    boost::intrusive_ptr<CaptureSettings> const settings = CaptureSettings::Create("/no/such/00000.MTS");
    EXPECT_EQ(settings->Size(), 0u);
    EXPECT_EQ(settings->CreationTime(), 0);
    EXPECT_TRUE(settingsLogStartsWith(log, "Retrieving filesize caused error: "));
    EXPECT_TRUE(settingsLogStartsWith(log, "Retrieving creation time caused error:"));
}

TEST(CaptureSettingsTest, PreviewIsTheFirstFrame)
{
    boost::intrusive_ptr<CaptureSettings> const settings = CaptureSettings::Create(SharedTestMedia("avchd_clip.mts"));
    PreviewWaiter waiter;
    settings->DoPreview(&waiter);
    ASSERT_TRUE(waiter.waitFor());
    ASSERT_TRUE(waiter.frame());
    EXPECT_EQ(waiter.frame()->GetFrameInfo().width, 1920u);
    EXPECT_EQ(waiter.frame()->GetTime(), 0);
}

TEST(CaptureSettingsTest, NoPreviewOfADeletedOrUndecodableClip)
{
    FakeCamcorder camcorder;
    std::string const deleted = camcorder.addClip("STREAM/00000.MTS");
    std::string const text = camcorder.addText("STREAM/00001.MTS", "not a clip");
    boost::intrusive_ptr<CaptureSettings> const gone = CaptureSettings::Create(deleted);
    // Removed after the settings were made, so it is the preview that meets the missing file. The
    // text file exists but cannot be decoded.
    std::filesystem::remove(deleted);
    for (auto const& settings : {gone, CaptureSettings::Create(text)}) {
        PreviewWaiter waiter;
        settings->DoPreview(&waiter);
        ASSERT_TRUE(waiter.waitFor());
        EXPECT_FALSE(waiter.frame());
    }
}

TEST(CaptureSettingsTest, ACancelledPreviewIsNull)
{
    boost::intrusive_ptr<CaptureSettings> const settings = CaptureSettings::Create(SharedTestMedia("avchd_clip.mts"));
    // A cancel with no preview under way, which has to be harmless.
    settings->CancelPreviewTask();
    // Must come before DoPreview: the job then waits in the queue until the cancel is in. On a
    // free pool the preview could finish first and deliver a frame.
    PoolBlocker blocker;
    PreviewWaiter waiter;
    settings->DoPreview(&waiter);
    settings->CancelPreviewTask();
    blocker.release();
    ASSERT_TRUE(waiter.waitFor());
    EXPECT_FALSE(waiter.frame());

    // The cancel holds only for the preview it met; the next one on the same settings gives a
    // frame again.
    PreviewWaiter next;
    settings->DoPreview(&next);
    ASSERT_TRUE(next.waitFor());
    EXPECT_TRUE(next.frame());
}

TEST(CaptureSettingsTest, TwoPreviewsRunInTurn)
{
    boost::intrusive_ptr<CaptureSettings> const settings = CaptureSettings::Create(SharedTestMedia("avchd_clip.mts"));
    PreviewWaiter first;
    PreviewWaiter second;
    settings->DoPreview(&first);
    // Asked for without waiting for the first, and each observer still gets its own frame: the
    // second request neither replaces the first nor is dropped.
    settings->DoPreview(&second);
    ASSERT_TRUE(first.waitFor());
    ASSERT_TRUE(second.waitFor());
    EXPECT_TRUE(first.frame());
    EXPECT_TRUE(second.frame());
}

TEST(CaptureSettingsTest, AnObserverMayPreviewAgainOrLetGoFromInsideTheNotice)
{
    boost::intrusive_ptr<CaptureSettings> settings = CaptureSettings::Create(SharedTestMedia("avchd_clip.mts"));
    PreviewWaiter again;
    PreviewWaiter first;
    // Starts a preview while the notice of the first is still being given, so the settings must
    // not hold a lock over the notice that DoPreview needs.
    first.onReady = [&] { settings->DoPreview(&again); };
    settings->DoPreview(&first);
    ASSERT_TRUE(again.waitFor());
    EXPECT_TRUE(again.frame());

    // The notice may drop the last reference the observer's side holds.
    PreviewWaiter releasing;
    // Resets the test's own pointer from inside the notice. The running job needs a reference of
    // its own until the notice returns, or the settings would be destroyed beneath it.
    releasing.onReady = [&] { settings.reset(); };
    settings->DoPreview(&releasing);
    ASSERT_TRUE(releasing.waitFor());
    EXPECT_TRUE(releasing.frame());
}
