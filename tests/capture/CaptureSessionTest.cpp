/*
 * Runs capture sessions over camcorders with one clip and checks, as strings in order, what an
 * observer hears. A SessionCamcorder supplies the unit, CaptureSession::Create takes a list of
 * units, and run leads to "streamsReady" or to an error with its number. After the streams were
 * ready, shutdown or the release of the session adds "stopped". The recorder is passed as a raw
 * pointer, so where it dies before the session, the test first unregisters it or shuts the session
 * down.
 */
#include "FakeCamcorder.h"
#include "SessionRecorder.h"

#include "CaptureSession.h"

#include <gtest/gtest.h>

using namespace Zanvel::CaptureUtil;
using namespace Zanvel::CaptureUtil::AVCHD;

namespace {

using Events = std::vector<std::string>;

// A camcorder with one clip, as a unit of the framework's types.
struct SessionCamcorder
{
    // The clip has to be in place before Create, which gives no device for a volume without a
    // STREAM folder. Tests with two camcorders pass different IDs to keep them apart.
    explicit SessionCamcorder(std::string const& media = "avchd_clip.mts", std::string const& id = "/sys/usb/1")
    {
        camcorder.addClip("STREAM/00000.MTS", media);
        device = CaptureDevice::Create(camcorder.record(id), true);
    }

    // Calling front() needs at least one setting; the clip added by the constructor provides it.
    CaptureUnitBase unit() const { return CaptureUnitBase(device, device->GetAvailableSettings(1).front()); }

    // Declared before the device and thus destroyed after it, so the folder outlasts the device
    // that refers to it.
    FakeCamcorder camcorder;
    boost::intrusive_ptr<CaptureDevice> device;
};

// Settings and a device of another plug-in.
class ForeignSettings : public Zanvel::RefCounted<ICaptureSettings>
{
public:
    std::string GetDisplayName() const override { return "foreign"; }
    int GetSupportedCaptureType() const override { return 1; }
};

} // namespace

TEST(CaptureSessionTest, NoUsableUnitReportsErrorZero)
{
    SessionCamcorder camcorder;
    CaptureUnitBase const foreign(nullptr, new ForeignSettings);
    // An empty list and a list with nothing but a foreign unit end alike: Create still returns a
    // session, and the observer learns of the failure only from run.
    for (std::vector<CaptureUnitBase> const& units : {std::vector<CaptureUnitBase>{}, std::vector<CaptureUnitBase>{foreign}}) {
        boost::intrusive_ptr<ICaptureSession> const session = CaptureSession::Create(units);
        SessionRecorder recorder;
        session->run(&recorder);
        EXPECT_EQ(recorder.events, Events{"error 0"});
        session->UnregisterEventHandler(&recorder);
    }
}

TEST(CaptureSessionTest, SettingsOfAnotherCamcorderAreRefused)
{
    SessionCamcorder one;
    SessionCamcorder other("avchd_clip.mts", "/sys/usb/2");
    // A try block, not EXPECT_THROW, because the message is checked too; rfind with position 0
    // tests for a prefix. The unit is built inside the block, so it does not matter whether the
    // unit or the session throws.
    try {
        CaptureUnitBase const mixed(one.device, other.device->GetAvailableSettings(1).front());
        CaptureSession::Create({mixed});
        FAIL() << "no exception";
    } catch (std::logic_error const& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Incompatible device and settings\n", 0), 0u);
    }
}

TEST(CaptureSessionTest, RunHandsOverBothStreams)
{
    SessionCamcorder camcorder;
    boost::intrusive_ptr<ICaptureSession> const session = CaptureSession::Create({camcorder.unit()});
    SessionRecorder recorder;
    session->run(&recorder);
    EXPECT_EQ(recorder.events, Events{"streamsReady"});
    ASSERT_TRUE(recorder.audio && recorder.video);
    EXPECT_TRUE(recorder.video->GetStream("x", nullptr)->Read());
    session->shutdown();
    // The recorder still holds both providers after shutdown, but what they hand out is now
    // terminated.
    EXPECT_TRUE(recorder.video->GetStream("x", nullptr)->IsTerminated());
    EXPECT_TRUE(recorder.audio->GetStream("x", nullptr)->IsTerminated());
}

TEST(CaptureSessionTest, AVideoOnlyClipHasNoAudioProvider)
{
    SessionCamcorder camcorder("avchd_video_only.mts");
    boost::intrusive_ptr<ICaptureSession> const session = CaptureSession::Create({camcorder.unit()});
    SessionRecorder recorder;
    session->run(&recorder);
    // Missing sound is no error: the event is the same as for a full clip, and only the audio
    // provider stays empty.
    EXPECT_EQ(recorder.events, Events{"streamsReady"});
    EXPECT_FALSE(recorder.audio);
    EXPECT_TRUE(recorder.video);
    session->UnregisterEventHandler(&recorder);
}

TEST(CaptureSessionTest, AnUnreadableClipReportsErrorOneOnce)
{
    SessionCamcorder camcorder;
    // The file is removed once the device exists, and unit() still needs a setting for it
    // afterwards. The unit is therefore usable and the failure comes on opening the clip, which is
    // error 1 and not error 0.
    std::filesystem::remove(camcorder.camcorder.path("STREAM/00000.MTS"));
    boost::intrusive_ptr<ICaptureSession> const session = CaptureSession::Create({camcorder.unit()});
    SessionRecorder recorder;
    session->run(&recorder);
    EXPECT_EQ(recorder.events, Events{"error 1"});
    session->UnregisterEventHandler(&recorder);
}

TEST(CaptureSessionTest, StoppedIsToldOnce)
{
    SessionCamcorder camcorder;
    SessionRecorder recorder;
    {
        boost::intrusive_ptr<ICaptureSession> const session = CaptureSession::Create({camcorder.unit()});
        session->run(&recorder);
        session->shutdown();
        // The second shutdown and the release at the end of the block could each repeat the
        // notice, yet "stopped" appears once.
        session->shutdown();
    }
    EXPECT_EQ(recorder.events, (Events{"streamsReady", "stopped"}));

    SessionRecorder released;
    // No shutdown here: the temporary session is released at the end of this statement, and that
    // alone brings "stopped".
    CaptureSession::Create({camcorder.unit()})->run(&released);
    EXPECT_EQ(released.events, (Events{"streamsReady", "stopped"}));
}

TEST(CaptureSessionTest, AnObserverMayShutDownInsideStreamsReady)
{
    SessionCamcorder camcorder;
    boost::intrusive_ptr<ICaptureSession> const session = CaptureSession::Create({camcorder.unit()});
    SessionRecorder recorder;
    // The session is still inside run when this calls shutdown, so run must not hold a
    // non-recursive lock over the notice that shutdown also needs.
    recorder.onStreamsReady = [&] { session->shutdown(); };
    session->run(&recorder);
    EXPECT_EQ(recorder.events, (Events{"streamsReady", "stopped"}));
    EXPECT_TRUE(recorder.video->GetStream("x", nullptr)->IsTerminated());
    session->UnregisterEventHandler(&recorder);
}
