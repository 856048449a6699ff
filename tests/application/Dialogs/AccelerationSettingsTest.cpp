/*
 * Checks the acceleration settings widget and its helper against the media core's codec policies.
 * A test registers fake accelerators, and the widget derives its rows and boxes from them and from
 * the policies in force. A clicked box takes effect only when the widget is destroyed: the
 * policies are then rewritten, stored as text and installed in the core. That is why many tests
 * keep the widget in an inner block and check the result after it. The fixture gives each test new
 * policies and afterwards removes the fakes and restores the old ones.
 */
#include "DialogTestSupport.h"
#include "LogCapture.h"
#include "MainDialogsSupport.h"

#include "AccelerationSettingsWidget.h"
#include "PreferencesDialog.h"

#include "Zanvel/App/AccelerationHelper.h"
#include "Zanvel/App/Application.h"
#include "Zanvel/App/CodecPolicyController.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/PolicyDefault.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Zanvel::App::AccelerationHelper;
using Zanvel::App::CodecPolicyController;
using Zanvel::Conf::IFormatCodecVideo;
using Zanvel::Core::CoreManager;
using Policy = AccelerationHelper::PolicyPtr;

// The fakes are registered under these two types, and the fixture's destructor unregisters both. A
// further type used in a test would need to be removed there as well.
IFormatCodecVideo::AcceleratorType const hardware = IFormatCodecVideo::ACCELERATOR_INTEL_MEDIA_HW;
IFormatCodecVideo::AcceleratorType const software = IFormatCodecVideo::ACCELERATOR_INTEL_MEDIA_SW;

// No accelerator exists here, so the fakes name implementations that the media core has:
// FFmpeg's own decoders and the encoders that exports use.
void registerFourImplementations(IFormatCodecVideo::AcceleratorType type)
{
    // The first list holds decoders and the second encoders, each entry pairing a codec with one
    // implementation. The IDs must match those in switchedOn(), which reads the same four back.
    IFormatCodecVideo::RegisterAccelerator(type,
        {{"h264", IFormatCodecVideo::DECODER_FFMPEG_IMPL}, {"mpeg2video", IFormatCodecVideo::DECODER_FFMPEG_IMPL}},
        {{"h264", "libx264"}, {"mpeg4", "mpeg4"}});
}

// A missing policy disables nothing, so it counts as on.
bool isOn(Policy const& policy, std::string const& codecId, std::string const& implementationId)
{
    return !policy || !policy->IsDisabled(codecId, implementationId);
}

// The four implementations, decoders first, as the core's policies switch them: true for on.
std::vector<bool> switchedOn()
{
    // Asks the core for its policies on each call, so a policy installed when a widget goes is
    // seen, not the one it replaced.
    CoreManager const* const core = CoreManager::Instance();
    return {isOn(core->GetDecoderPolicy(), "h264", "ffmpeg"), isOn(core->GetDecoderPolicy(), "mpeg2video", "ffmpeg"),
            isOn(core->GetEncoderPolicy(), "h264", "libx264"), isOn(core->GetEncoderPolicy(), "mpeg4", "mpeg4")};
}

// A settings store that fails every write.
class BrokenStore : public Zanvel::App::ISettingsManager
{
public:
    // Writes throw while reads hand back the fallback, so the store looks empty and a widget can
    // be built on it; the failure comes only when something is saved.
    void SetBool(std::string const&, bool) override { fail(); }
    bool GetBool(std::string const&, bool fallback) const override { return fallback; }
    void SetInt(std::string const&, int) override { fail(); }
    int GetInt(std::string const&, int fallback) const override { return fallback; }
    bool HasInt(std::string const&) const override { return false; }
    void SetString(std::string const&, std::string const&) override { fail(); }
    std::string GetString(std::string const&, std::string const& fallback) const override { return fallback; }
    void SetBinary(std::string const&, std::vector<unsigned char> const&) override { fail(); }
    std::vector<unsigned char> GetBinary(std::string const&, std::vector<unsigned char> const& fallback) const override
    {
        return fallback;
    }

private:
    // The test of a failed write looks for "read-only" in the log, so the two texts must be
    // changed together.
    [[noreturn]] static void fail() { throw std::runtime_error("the settings folder is read-only"); }
};

// Starts every test from policies that switch nothing off and no accelerator, and puts the
// media core's policies back afterwards.
class AccelerationSettingsTest : public MainDialogs::DialogTest
{
protected:
    // The initialisers take the core's policies before the body replaces them. Tests then switch
    // implementations off in the new objects and leave the saved ones alone.
    AccelerationSettingsTest()
        : savedDecoders(CoreManager::Instance()->GetDecoderPolicy())
        , savedEncoders(CoreManager::Instance()->GetEncoderPolicy())
    {
        CoreManager::Instance()->SetDecoderPolicy(Zanvel::Proc::PolicyDefault::CreateDecoderPolicy());
        CoreManager::Instance()->SetEncoderPolicy(Zanvel::Proc::PolicyDefault::CreateEncoderPolicy());
    }

    ~AccelerationSettingsTest() override
    {
        // Registrations are global to the process, so a fake left behind would show up in the rows
        // of the next test.
        IFormatCodecVideo::UnregisterAccelerator(hardware);
        IFormatCodecVideo::UnregisterAccelerator(software);
        CoreManager::Instance()->SetDecoderPolicy(savedDecoders);
        CoreManager::Instance()->SetEncoderPolicy(savedEncoders);
    }

    template <class T>
    static T* part(QWidget& widget, char const* name)
    {
        return MainDialogs::partOf<T>(widget, name);
    }

    // What a row shows: hidden, or visible and enabled or not.
    static std::string rowState(QWidget& widget, char const* box, char const* label, char const* picture)
    {
        // Uses isHidden() because the widget itself is often never shown: isVisible() would then
        // be false for each part, whereas isHidden() tells whether the part itself was hidden.
        std::vector<QWidget*> const parts = {part<QWidget>(widget, box), part<QWidget>(widget, label),
                                             part<QWidget>(widget, picture)};
        for (QWidget* row : parts)
        {
            // The box, label and picture must agree in both respects. One that differs from the
            // first makes the row "mixed", a value no test expects.
            if (row->isHidden() != parts.front()->isHidden() || row->isEnabled() != parts.front()->isEnabled())
                return "mixed";
        }
        // Hidden is decided first, so a hidden row reads "hidden" whether or not it is enabled.
        if (parts.front()->isHidden())
            return "hidden";
        return parts.front()->isEnabled() ? "enabled" : "disabled";
    }

    static std::string stored(std::string const& prefix)
    {
        // The fallback "nothing" tells a setting that was never written from one stored as empty
        // text.
        return Zanvel::App::Application::Instance()->GetSettingsManager()->GetString(prefix, "nothing");
    }

    Policy const savedDecoders;
    Policy const savedEncoders;
};

TEST_F(AccelerationSettingsTest, WithoutAcceleratorsEveryRowIsHiddenAndNothingIsWritten)
{
    std::vector<bool> const before = switchedOn();
    {
        AccelerationSettingsWidget widget;
        EXPECT_TRUE(widget.isHidden());
        EXPECT_EQ(rowState(widget, "useIntelMediaHW", "labelIntelMediaHW", "pictureIntelMediaHW"), "hidden");
        EXPECT_EQ(rowState(widget, "useIntelMediaSW", "labelIntelMediaSW", "pictureIntelMediaSW"), "hidden");
        EXPECT_TRUE(part<QLabel>(widget, "intelMediaLearnMore")->isHidden());
    }
    // The widget has been destroyed by now, so this also covers what its destructor might have
    // written.
    EXPECT_EQ(switchedOn(), before);
    EXPECT_EQ(stored(CodecPolicyController::PREFIX_DECODER), "nothing");
    EXPECT_EQ(stored(CodecPolicyController::PREFIX_ENCODER), "nothing");
}

TEST_F(AccelerationSettingsTest, RowsShowWhatTheMediaCoreHasAndAllows)
{
    registerFourImplementations(hardware);
    IFormatCodecVideo::RegisterAccelerator(software, {}, {{"mpeg4", "mpeg4"}});
    // This encoder belongs to both accelerators. Together with the h264 decoder below, two of the
    // hardware type's four implementations are off, which gives a partly checked box, while the
    // software type loses its only one and is unchecked and disabled.
    CoreManager::Instance()->GetEncoderPolicy()->SetDisabled("mpeg4", "mpeg4", true);
    CoreManager::Instance()->GetDecoderPolicy()->SetDisabled("h264", "ffmpeg", true);

    AccelerationSettingsWidget widget;
    EXPECT_TRUE(widget.isHidden()) << "no one shows the widget";
    EXPECT_EQ(rowState(widget, "useIntelMediaHW", "labelIntelMediaHW", "pictureIntelMediaHW"), "enabled");
    EXPECT_EQ(rowState(widget, "useIntelMediaSW", "labelIntelMediaSW", "pictureIntelMediaSW"), "disabled")
        << "present but switched off";
    EXPECT_FALSE(part<QLabel>(widget, "intelMediaLearnMore")->isHidden());
    EXPECT_EQ(part<QCheckBox>(widget, "useIntelMediaHW")->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(part<QCheckBox>(widget, "useIntelMediaSW")->checkState(), Qt::Unchecked);
}

// Two of four implementations off: a partial box that a click makes two-state and checked,
// which switches all four on when the widget goes, stores both policies and installs them.
TEST_F(AccelerationSettingsTest, APartlyOnAcceleratorIsSwitchedWhollyOn)
{
    registerFourImplementations(hardware);
    CoreManager::Instance()->GetDecoderPolicy()->SetDisabled("mpeg2video", "ffmpeg", true);
    CoreManager::Instance()->GetEncoderPolicy()->SetDisabled("h264", "libx264", true);
    ASSERT_EQ(switchedOn(), (std::vector<bool>{true, false, false, true}));
    {
        AccelerationSettingsWidget widget;
        QCheckBox* const box = part<QCheckBox>(widget, "useIntelMediaHW");
        ASSERT_EQ(box->checkState(), Qt::PartiallyChecked);
        // In a three-state box a click moves from partly checked to checked. The box must then
        // give up its third state, or later clicks would lead back to partly checked.
        box->click();
        EXPECT_FALSE(box->isTristate());
        EXPECT_EQ(box->checkState(), Qt::Checked);
        EXPECT_EQ(switchedOn(), (std::vector<bool>{true, false, false, true})) << "nothing changes before the widget goes";
    }
    EXPECT_EQ(switchedOn(), (std::vector<bool>{true, true, true, true}));
    // The order matters in this text: mpeg2video comes first because SetDisabled above already
    // gave it an entry, and h264 is added after it. In the next test the policies start without
    // entries and h264 comes first.
    EXPECT_EQ(stored(CodecPolicyController::PREFIX_DECODER), "mpeg2video/ffmpeg=on;h264/ffmpeg=on");
    EXPECT_EQ(stored(CodecPolicyController::PREFIX_ENCODER), "h264/libx264=on;mpeg4/mpeg4=on");
}

TEST_F(AccelerationSettingsTest, AChangedBoxRewritesThePoliciesWithItsFinalState)
{
    // Starting from a checked box, one click leaves the four implementations off. Two clicks bring
    // the box back to its first state, and yet the policies are still stored, now with explicit
    // "on" entries.
    struct Case
    {
        char const* name;
        int clicks;
        std::vector<bool> after;
        char const* decoders;
    } const cases[] = {
        {"unchecked", 1, {false, false, false, false}, "h264/ffmpeg=off;mpeg2video/ffmpeg=off"},
        {"unchecked and checked again", 2, {true, true, true, true}, "h264/ffmpeg=on;mpeg2video/ffmpeg=on"},
    };
    registerFourImplementations(hardware);
    for (Case const& sample : cases)
    {
        SCOPED_TRACE(sample.name);
        // The first case leaves the four implementations off, so without new policies the second
        // would not start from a checked box.
        CoreManager::Instance()->SetDecoderPolicy(Zanvel::Proc::PolicyDefault::CreateDecoderPolicy());
        CoreManager::Instance()->SetEncoderPolicy(Zanvel::Proc::PolicyDefault::CreateEncoderPolicy());
        {
            AccelerationSettingsWidget widget;
            QCheckBox* const box = part<QCheckBox>(widget, "useIntelMediaHW");
            EXPECT_EQ(box->checkState(), Qt::Checked);
            for (int click = 0; click < sample.clicks; ++click)
                box->click();
        }
        EXPECT_EQ(switchedOn(), sample.after);
        EXPECT_EQ(stored(CodecPolicyController::PREFIX_DECODER), sample.decoders);
    }
}

TEST_F(AccelerationSettingsTest, CancellingThePreferencesStillAppliesTheChange)
{
    registerFourImplementations(hardware);
    {
        PreferencesDialog preferences({}, nullptr);
        preferences.show();
        // The box starts checked, as the policies switch nothing off, so this click asks for the
        // four implementations to be switched off.
        part<QCheckBox>(preferences, "useIntelMediaHW")->click();
        QTest::mouseClick(part<QDialogButtonBox>(preferences, "buttonBox")->button(QDialogButtonBox::Cancel),
            Qt::LeftButton);
        // Cancel only closes the dialog. The settings widget goes with the dialog at the end of
        // the block, and that is what applies the change.
        EXPECT_FALSE(preferences.isVisible());
    }
    EXPECT_EQ(switchedOn(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(AccelerationSettingsTest, AFailedWriteIsLoggedAndTheWidgetStillGoes)
{
    registerFourImplementations(hardware);
    Zanvel::App::Application* const application = Zanvel::App::Application::Instance();
    // Holds on to the real store while the broken one is installed, so that it can be put back
    // below.
    boost::shared_ptr<Zanvel::App::ISettingsManager> const store = application->GetSettingsManager();
    application->SetSettingsManager(boost::make_shared<BrokenStore>());
    LogCapture log;
    {
        AccelerationSettingsWidget widget;
        // The click matters: it gives the widget something to save. The write then fails while the
        // widget is being destroyed, and an exception leaving a destructor would end the program,
        // so it has to be caught and logged there.
        part<QCheckBox>(widget, "useIntelMediaHW")->click();
    }
    // Put back before the check, so later tests get the real store even if the expectation fails.
    application->SetSettingsManager(store);
    EXPECT_THAT(log.texts(google::GLOG_ERROR), testing::Contains(testing::HasSubstr("read-only")));
}

TEST_F(AccelerationSettingsTest, TheLinkGoesThroughTheLinksManager)
{
    registerFourImplementations(hardware);
    AccelerationSettingsWidget widget;
    QLabel* const link = part<QLabel>(widget, "intelMediaLearnMore");
    QString const address = MainDialogs::linkAddress("INTELMEDIA_ENCODING_MORE_URL_settings");
    EXPECT_EQ(link->text(), QStringLiteral("<a href=\"%1\">Learn more</a>").arg(address));
    // QLabel emits linkActivated only when it doesn't open links itself, so turning this property
    // on would bypass the links manager.
    EXPECT_FALSE(link->openExternalLinks());

    // The catcher must exist before the signal is emitted, since it records the https address that
    // would otherwise be passed on to the desktop.
    RevealCatcher browser("https");
    emit link->linkActivated(address);
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(address)});
}

// Availability asks for present implementations, support for usable ones; an implementation
// the media core lacks is neither.
TEST_F(AccelerationSettingsTest, TheHelperTellsPresentFromUsable)
{
    // In "one of two off" the h264 decoder is present but disabled, so it is available and not
    // supported, while the mpeg4 encoder is both; with one of two usable the state is
    // SELECTION_SOME. Missing implementations, like an empty registration, give SELECTION_ALL
    // because no policy switches anything off.
    struct Case
    {
        char const* name;
        std::vector<IFormatCodecVideo::AcceleratedCodec> decoders;
        std::vector<IFormatCodecVideo::AcceleratedCodec> encoders;
        bool decoderOff;
        std::vector<bool> answers; // decoder available, supported; encoder available, supported
        Zanvel::Core::SelectionState enabled;
    } const cases[] = {
        {"usable decoder", {{"h264", "ffmpeg"}}, {}, false, {true, true, false, false}, Zanvel::Core::SELECTION_ALL},
        {"switched-off decoder", {{"h264", "ffmpeg"}}, {}, true, {true, false, false, false}, Zanvel::Core::SELECTION_NONE},
        {"missing implementations", {{"h264", "qsv-h264"}}, {{"h264", "qsv-h264-encoder"}}, false,
         {false, false, false, false}, Zanvel::Core::SELECTION_ALL},
        {"one of two off", {{"h264", "ffmpeg"}}, {{"mpeg4", "mpeg4"}}, true, {true, false, true, true},
         Zanvel::Core::SELECTION_SOME},
        {"nothing registered", {}, {}, false, {false, false, false, false}, Zanvel::Core::SELECTION_ALL},
    };
    for (Case const& sample : cases)
    {
        SCOPED_TRACE(sample.name);
        // Registering the same type again has to replace the earlier lists: the last case passes
        // empty ones after a case with two implementations and expects nothing to be available.
        IFormatCodecVideo::RegisterAccelerator(hardware, sample.decoders, sample.encoders);
        // Each case gets its own decoder policy, so a decoder switched off in one does not stay
        // off in the next. The encoder policy remains the fixture's, in which nothing is disabled.
        Policy const decoders = Zanvel::Proc::PolicyDefault::CreateDecoderPolicy();
        decoders->SetDisabled("h264", "ffmpeg", sample.decoderOff);
        CoreManager::Instance()->SetDecoderPolicy(decoders);

        EXPECT_EQ((std::vector<bool>{AccelerationHelper::IsAcceleratedDecoderAvailable(hardware),
                                     AccelerationHelper::IsAcceleratedDecoderSupported(hardware),
                                     AccelerationHelper::IsAcceleratedEncoderAvailable(hardware),
                                     AccelerationHelper::IsAcceleratedEncoderSupported(hardware)}),
                  sample.answers);
        // The encoder policy is passed first here, whereas other places in these tests put
        // decoders first. Both have the same pointer type, so the compiler would not notice a
        // swap.
        EXPECT_EQ(AccelerationHelper::IsAcceleratorEnabled(hardware, CoreManager::Instance()->GetEncoderPolicy(), decoders),
                  sample.enabled);
        EXPECT_EQ(AccelerationHelper::IsAcceleratorEnabled(hardware, nullptr, nullptr), Zanvel::Core::SELECTION_ALL)
            << "no policy switches nothing off";
    }
}

} // namespace
