/*
 * Checks how the project settings form reads, corrects and writes back a project's video and audio
 * format. The fixture owns one record of either kind and gives their addresses to a form, which
 * the tests drive through child controls found by object name. What the form sends back passes
 * through the owner of the records, which notes the kind of change before its base class handles
 * it, so both values and order can be checked. The ratio lock lives in the global settings instead
 * and outlasts a form. The last test listens to translation lookups while the forms are built.
 */
#include "ProjectSettingsDialog.h"
#include "ProjectSettingsWidget.h"
#include "ExportResultDialog.h"
#include "TranscodingDialog.h"

#include "Settings/Settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <string>
#include <vector>

namespace {

// Owns the project's format records and notes the order of the changes they take.
class ProjectFormats
    : public Media::View<Media::Video>
    , public Media::View<Media::Audio>
{
public:
    // The agent is a virtual base shared by both views, so this class, being the most derived, has
    // to construct it itself.
    ProjectFormats()
        : Message::Details::Agent("ProjectFormats")
    {
        Media::View<Media::Video>::SetterChain(*this, &video, true);
        Media::View<Media::Audio>::SetterChain(*this, &audio, true);
    }

    Media::Video video;
    Media::Audio audio;
    std::vector<std::string> changes;

protected:
    // Noted first, to keep the order of arrival. The base class must still get the request, as the
    // tests look for new values in the records.
    void changeRequested(Media::Video* record, Media::Video* value) override
    {
        changes.push_back("video");
        Media::View<Media::Video>::changeRequested(record, value);
    }

    void changeRequested(Media::Audio* record, Media::Audio* value) override
    {
        changes.push_back("audio");
        Media::View<Media::Audio>::changeRequested(record, value);
    }
};

class ProjectSettingsTest : public testing::Test
{
protected:
    // The lock is a global setting that an earlier test may have left on, so it is cleared before
    // a form reads it.
    ProjectSettingsTest()
    {
        Settings::setKeepVideoAspect(false);
        formats.video.width = 1280;
        formats.video.height = 720;
    }

    // The form gets plain pointers into the fixture, so the records must be filled before this
    // call and outlive the form.
    std::unique_ptr<ProjectSettingsWidget> bound(bool compact = false)
    {
        auto widget = std::make_unique<ProjectSettingsWidget>(nullptr, compact);
        widget->setSources(&formats.video, &formats.audio);
        return widget;
    }

    template <class T>
    static T* part(QWidget& widget, char const* name)
    {
        T* const found = widget.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // QLineEdit does not emit editingFinished for setText, so the signal is sent by hand to stand
    // for Enter or a loss of focus.
    static void typeInto(QLineEdit* field, QString const& text)
    {
        field->setText(text);
        emit field->editingFinished();
    }

    ProjectFormats formats;
};

TEST_F(ProjectSettingsTest, BothFormsHoldTheWorkingWidgets)
{
    for (bool compact : {false, true})
    {
        ProjectSettingsWidget widget(nullptr, compact);
        for (char const* name : {"geometry", "resizeMethod", "fps", "sampleRate", "channels"})
            EXPECT_GT(part<QComboBox>(widget, name)->count(), 1) << name;
        EXPECT_EQ(widget.windowTitle(), "Project settings");
        EXPECT_EQ(part<QComboBox>(widget, "geometry")->itemText(2), "1280x720 (16:9)");
        EXPECT_EQ(part<QComboBox>(widget, "geometry")->itemText(6), "Custom");
        // Fractional rates are shown with two decimals: 60000/1001 is 59.9401 and reads 59.94.
        EXPECT_EQ(part<QComboBox>(widget, "fps")->itemText(2), "23.98");
        EXPECT_EQ(part<QComboBox>(widget, "fps")->itemText(5), "29.97");
        EXPECT_EQ(part<QComboBox>(widget, "fps")->itemText(8), "59.94");
        EXPECT_TRUE(part<QLineEdit>(widget, "width")->text().isEmpty());
    }
}

TEST_F(ProjectSettingsTest, SizesAreFittedAndEven)
{
    // Odd sizes go down to the even number below, 1281 to 1280. A frame that is too large shrinks
    // in proportion, so 3840x2160 is halved to 1920x1080 and not cut to 1920x1440. Extreme shapes
    // end at the limits of the sides: 4x2000000000 becomes 160x1440. A width of 0 becomes 160
    // while the height stays.
    struct Case
    {
        int width;
        int height;
        int shownWidth;
        int shownHeight;
        QString entry;
    } const cases[] = {
        {1281, 721, 1280, 720, "1280x720 (16:9)"},
        {3840, 2160, 1920, 1080, "1920x1080 (16:9)"},
        {4, 2000000000, 160, 1440, "Custom"},
        {0, 720, 160, 720, "Custom"},
    };
    for (Case const& sample : cases)
    {
        formats.video.width = sample.width;
        formats.video.height = sample.height;
        formats.changes.clear();
        std::unique_ptr<ProjectSettingsWidget> const widget = bound();
        EXPECT_EQ(part<QComboBox>(*widget, "geometry")->currentText(), sample.entry) << sample.width;
        widget->apply();
        EXPECT_EQ(formats.video.width, sample.shownWidth) << sample.width;
        EXPECT_EQ(formats.video.height, sample.shownHeight) << sample.width;
    }
}

// Values the lists lack but that are valid come back unchanged; broken rates show the first.
TEST_F(ProjectSettingsTest, OkWithoutEditsKeepsTheProject)
{
    // 48000/1001 is about 47.95 frames per second, which the list has no entry for; the exact pair
    // has to survive, not a rounded rate.
    formats.video.frameRateN = 48000;
    formats.video.frameRateD = 1001;
    formats.audio.sampleRate = 96000;
    formats.audio.channelLayout = 6;
    std::unique_ptr<ProjectSettingsWidget> widget = bound();
    widget->apply();
    EXPECT_EQ(formats.video.frameRateN, 48000);
    EXPECT_EQ(formats.video.frameRateD, 1001);
    EXPECT_EQ(formats.audio.sampleRate, 96000);
    EXPECT_EQ(formats.audio.channelLayout, 6);
    EXPECT_EQ(part<QComboBox>(*widget, "sampleRate")->currentText(), "96000");

    // With a denominator of zero there is no rate to show, so the form falls back to the first
    // entry.
    formats.video.frameRateD = 0;
    widget = bound();
    EXPECT_EQ(part<QComboBox>(*widget, "fps")->currentText(), "15");
}

TEST_F(ProjectSettingsTest, FieldsAreClampedAndTheLockKeepsTheRatio)
{
    std::unique_ptr<ProjectSettingsWidget> const widget = bound();
    QLineEdit* const width = part<QLineEdit>(*widget, "width");
    QLineEdit* const height = part<QLineEdit>(*widget, "height");
    typeInto(width, "100");
    EXPECT_EQ(width->text(), "160");
    typeInto(width, "1001");
    EXPECT_EQ(width->text(), "1000");

    // Both sides are typed while the lock is off; turning it on afterwards fixes the ratio at
    // 1280:720.
    typeInto(width, "1280");
    typeInto(height, "720");
    part<QToolButton>(*widget, "keepRatioButton")->setChecked(true);
    // 1000 * 720 / 1280 is 562.5, which ends at the even 562.
    typeInto(width, "1000");
    EXPECT_EQ(height->text(), "562");
    EXPECT_EQ(part<QComboBox>(*widget, "geometry")->currentText(), "Custom");
    // A height of 1440 would need a width of 1440 * 16 / 9 = 2560. The width stops at its limit of
    // 1920 and the typed height stays, so the limit wins over the ratio.
    typeInto(height, "1440");
    EXPECT_EQ(width->text(), "1920");
    EXPECT_EQ(part<QComboBox>(*widget, "geometry")->currentText(), "1920x1440 (4:3)");
}

TEST_F(ProjectSettingsTest, SetSettingsSendsAudioThenVideo)
{
    std::unique_ptr<ProjectSettingsWidget> const widget = bound();
    widget->setSettings({1920, 1080}, Media::Video::Crop, boost::rational<long long>(60000, 1001), 48000,
                        Zanvel::Conf::CH_LAYOUT_MONO);
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(formats.changes, (std::vector<std::string>{"audio", "video"}));
    EXPECT_EQ(part<QComboBox>(*widget, "fps")->currentText(), "59.94");
    EXPECT_EQ(formats.video.frameRateN, 60000);
    EXPECT_EQ(formats.video.resizeMode, Media::Video::Crop);
    EXPECT_EQ(formats.audio.channelLayout, Zanvel::Conf::CH_LAYOUT_MONO);
    widget->setSettings({1920, 1080}, Media::Video::Crop, boost::rational<long long>(30), 48000, Zanvel::Conf::CH_LAYOUT_MONO);
    EXPECT_EQ(part<QComboBox>(*widget, "fps")->currentText(), "30");
}

TEST_F(ProjectSettingsTest, TheLockCarriesOver)
{
    {
        // The inner block destroys the first form, so what the second one shows can come only from
        // the settings.
        std::unique_ptr<ProjectSettingsWidget> const widget = bound();
        part<QToolButton>(*widget, "keepRatioButton")->setChecked(true);
    }
    EXPECT_TRUE(Settings::keepVideoAspect());
    ProjectSettingsWidget next(nullptr, true);
    EXPECT_TRUE(part<QToolButton>(next, "keepRatioButton")->isChecked());
    Settings::setKeepVideoAspect(false);
}

// OK applies a typed width that still has the focus; Cancel writes nothing.
TEST_F(ProjectSettingsTest, DialogOkAppliesCancelDoesNot)
{
    {
        ProjectSettingsDialog dialog(nullptr);
        dialog.setSources(&formats.video, &formats.audio);
        // exec() blocks in its own event loop, so the input is queued beforehand and runs once
        // that loop starts.
        QTimer::singleShot(0, &dialog, [&dialog] {
            QLineEdit* const width = dialog.findChild<QLineEdit*>("width");
            width->setFocus();
            width->setText("641");
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_TRUE(formats.changes.empty());
    }
    ProjectSettingsDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "ProjectSettingsDialog");
    dialog.setSources(&formats.video, &formats.audio);
    QTimer::singleShot(0, &dialog, [&dialog] {
        QLineEdit* const width = dialog.findChild<QLineEdit*>("width");
        // A line edit gets the keyboard focus only in the active window, so the dialog is
        // activated first.
        QApplication::setActiveWindow(&dialog);
        width->setFocus();
        // No editingFinished is sent and click() does not move the focus, so OK itself has to take
        // in the pending 641, which becomes 640.
        width->setText("641");
        ASSERT_TRUE(width->hasFocus());
        dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(formats.video.width, 640);
    EXPECT_EQ(formats.changes, (std::vector<std::string>{"audio", "video"}));
}

// With the lock on, a picked resolution still gives the ratio the lock keeps; "Custom" keeps
// the one there was.
TEST_F(ProjectSettingsTest, APickedResolutionSetsTheLockedRatio)
{
    std::unique_ptr<ProjectSettingsWidget> const widget = bound();
    QComboBox* const geometry = part<QComboBox>(*widget, "geometry");
    QLineEdit* const width = part<QLineEdit>(*widget, "width");
    QLineEdit* const height = part<QLineEdit>(*widget, "height");
    part<QToolButton>(*widget, "keepRatioButton")->setChecked(true);
    int const fourByThree = geometry->findText("1920x1440 (4:3)");
    ASSERT_GE(fourByThree, 0);
    // The pick fills both fields although the lock still holds 16:9 at this point; from here on
    // the ratio is 4:3.
    geometry->setCurrentIndex(fourByThree);
    EXPECT_EQ(width->text(), "1920");
    EXPECT_EQ(height->text(), "1440");
    typeInto(width, "1000");
    EXPECT_EQ(height->text(), "750");
    // Custom names no size of its own, so both fields stay, and so does the ratio: 800 * 3 / 4
    // gives 600 below.
    geometry->setCurrentIndex(geometry->findText("Custom"));
    EXPECT_EQ(width->text(), "1000");
    EXPECT_EQ(height->text(), "750");
    typeInto(width, "800");
    EXPECT_EQ(height->text(), "600") << "still the picked 4:3";
}

// Cancel keeps the project as it was but carries the lock over.
TEST_F(ProjectSettingsTest, CancelKeepsTheLock)
{
    {
        ProjectSettingsDialog dialog(nullptr);
        dialog.setSources(&formats.video, &formats.audio);
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.findChild<QToolButton*>("keepRatioButton")->setChecked(true);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    }
    EXPECT_TRUE(formats.changes.empty());
    EXPECT_TRUE(Settings::keepVideoAspect());
    Settings::setKeepVideoAspect(false);
}

// Notes every text the program asks to have translated, with its context.
class RecordingTranslator : public QTranslator
{
public:
    // The set is mutable because Qt declares this method const. A null string means no
    // translation, so the forms end up with the source text.
    QString translate(char const* context, char const* sourceText, char const*, int) const override
    {
        asked.insert(qMakePair(QString(context), QString::fromUtf8(sourceText)));
        return {};
    }

    bool isEmpty() const override
    {
        return false;
    }

    mutable QSet<QPair<QString, QString>> asked;
};

TEST(DialogTranslations, EachFormTranslatesInItsOwnContext)
{
    RecordingTranslator translator;
    // Installed before the forms exist, as they ask for their texts while they are being built.
    QCoreApplication::installTranslator(&translator);
    {
        ProjectSettingsWidget widget(nullptr, false);
        ProjectSettingsWidget compact(nullptr, true);
        ProjectSettingsDialog dialog(nullptr);
        State::ExportState<Timeline::Object> const record;
        TranscodingDialog saving(&record, nullptr);
        ExportResultDialog result(nullptr);
        result.setResult(ExportResultDialog::Failure);
    }
    QCoreApplication::removeTranslator(&translator);
    // One text is expected under two contexts, for the full and the compact form, so a lookup
    // under a shared context would fail here.
    for (auto const& expected : {qMakePair(QString("TranscodingDialog"), QString("Saving")),
                                 qMakePair(QString("ProjectSettingsWidget"), QString("With x Height")),
                                 qMakePair(QString("ProjectSettingsWidgetSS"), QString("With x Height")),
                                 qMakePair(QString("ProjectSettingsWidget"), QString("Custom")),
                                 qMakePair(QString("ProjectSettingsDialog"), QString("Project settings")),
                                 qMakePair(QString("ExportResultDialog"), QString("Failure"))})
        EXPECT_TRUE(translator.asked.contains(expected)) << expected.first.toStdString() << " " << expected.second.toStdString();
}

} // namespace
