#include "NewProjectDialog.h"

#include "ui_NewProjectDialog.h"

#include "ProjectSettingsWidget.h"

#include "Dialogs/FileDialogs.h"
#include "Media/Audio.h"
#include "Media/Video.h"
#include "Settings/RecentLists.h"
#include "Settings/Settings.h"

#include "Zanvel/App/Application.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QPropertyAnimation>
#include <QScrollBar>

#include <glog/logging.h>

namespace {

// The format of a project that nobody chose: 1280 x 720 letterboxed at 29.97 frames per second,
// stereo sound at 44.1 kHz.
struct ProjectFormat
{
    QPair<int, int> size{1280, 720};
    Media::Video::ResizeMode resizeMode = Media::Video::Letterbox;
    boost::rational<long long> frameRate{30000, 1001};
    int sampleRate = 44100;
    Zanvel::Conf::ChannelLayout channelLayout = Zanvel::Conf::CH_LAYOUT_STEREO;
};

void applyFormat(ProjectSettingsWidget& settings, ProjectFormat const& format)
{
    settings.setSettings(format.size, format.resizeMode, format.frameRate, format.sampleRate, format.channelLayout);
}

// What the format editor offers at most; a stored value beyond it was not stored by this dialog.
boost::rational<long long> const kMaxFrameRate(120);
int const kMinSampleRate = 8000;
int const kMaxSampleRate = 48000;

// The last-used format, value by value: one that no project here can have, as a settings file
// edited by hand may hold, gives way to the default's. The editor fits the frame size itself.
ProjectFormat storedFormat()
{
    ProjectFormat format;
    format.size = {Settings::lastUsedVideoWidth(), Settings::lastUsedVideoHeight()};
    int const resizeMode = Settings::lastUsedVideoResize();
    if (resizeMode >= Media::Video::Letterbox && resizeMode <= Media::Video::Crop)
        format.resizeMode = static_cast<Media::Video::ResizeMode>(resizeMode);
    boost::rational<long long> const frameRate = Settings::lastUsedFrameRate();
    if (frameRate > 0 && frameRate <= kMaxFrameRate)
        format.frameRate = frameRate;
    int const sampleRate = Settings::lastUsedAudioSampleRate();
    if (sampleRate >= kMinSampleRate && sampleRate <= kMaxSampleRate)
        format.sampleRate = sampleRate;
    int const layout = Settings::lastUsedAudioChLayout();
    if (layout == Zanvel::Conf::CH_LAYOUT_MONO || layout == Zanvel::Conf::CH_LAYOUT_STEREO)
        format.channelLayout = static_cast<Zanvel::Conf::ChannelLayout>(layout);
    return format;
}

int const kPageSlideMs = 100;

} // namespace

NewProjectDialog::NewProjectDialog(QWidget* parent)
    : QDialog(parent)
    , form(new Ui_NewProjectDialog)
    , settings(new ProjectSettingsWidget(this, true))
{
    form->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    form->advancedSettingsFrame->layout()->addWidget(settings);
    auto* const grid = qobject_cast<QGridLayout*>(settings->layout());
    grid->addWidget(form->okButton, 3, 2);
    grid->setVerticalSpacing(11);

    form->dontShowCheckBox->setChecked(Settings::dontShowNewProjectDialog());
    connectButtons();
}

// The strip scrolls sideways only, so it is as tall as its taller page in the theme's metrics,
// which the widgets have once they are shown.
void NewProjectDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    form->scrollArea->setMinimumHeight(form->scrollAreaWidgetContents->sizeHint().height());
}

NewProjectDialog::~NewProjectDialog()
{
    delete form;
}

void NewProjectDialog::connectButtons()
{
    connect(form->advancedSettings, &QPushButton::clicked, this, [this] { slidePages(true); });
    connect(form->back, &QToolButton::clicked, this, [this] { slidePages(false); });
    connect(form->easyMode, &QPushButton::clicked, this, [this] {
        easyMode = true;
        setDefaults();
        accept();
    });
    auto const fullMode = [this] {
        setDefaults();
        accept();
    };
    connect(form->fullMode, &QPushButton::clicked, this, fullMode);
    connect(form->close, &QToolButton::clicked, this, fullMode);
    connect(form->howTo, &QPushButton::clicked, this,
        [this] { openLink(Zanvel::URLKeys::HOW_TO_CREATE_SLIDESHOW_URL_newprojectdialog); });
    connect(form->userGuide, &QPushButton::clicked, this,
        [this] { openLink(Zanvel::URLKeys::USER_GUIDE_URL_newprojectdialog); });
}

// The strip scrolls from one end to the other; the animation goes when it stops.
void NewProjectDialog::slidePages(bool toAdvanced)
{
    QScrollBar* const bar = form->scrollArea->horizontalScrollBar();
    auto* const slide = new QPropertyAnimation(bar, "value", this);
    slide->setDuration(kPageSlideMs);
    slide->setStartValue(toAdvanced ? bar->minimum() : bar->maximum());
    slide->setEndValue(toAdvanced ? bar->maximum() : bar->minimum());
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void NewProjectDialog::openLink(Zanvel::URLKeys key)
{
    if (Zanvel::App::Application const* const application = Zanvel::App::Application::Instance())
        application->GetLinksManager()->OpenLink(key);
}

void NewProjectDialog::setSources(Media::Video const* video, Media::Audio const* audio)
{
    settings->setSources(video, audio);
    setDefaults();
}

void NewProjectDialog::setDefaults()
{
    applyFormat(*settings, ProjectFormat());
}

void NewProjectDialog::loadLastUsed()
{
    applyFormat(*settings, storedFormat());
}

// Without bound records there is nothing to write, and nothing is stored.
void NewProjectDialog::apply()
{
    Media::Video const* const video = settings->boundVideo();
    Media::Audio const* const audio = settings->boundAudio();
    if (video == nullptr || audio == nullptr)
    {
        LOG(WARNING) << "The start dialog has no project format to write";
        return;
    }
    settings->apply();
    Settings::setLastUsedVideoWidth(video->width);
    Settings::setLastUsedVideoHeight(video->height);
    Settings::setLastUsedVideoResize(video->resizeMode);
    if (video->frameRateN > 0 && video->frameRateD > 0)
        Settings::setLastUsedFrameRate(boost::rational<long long>(video->frameRateN, video->frameRateD));
    Settings::setLastUsedAudioSampleRate(audio->sampleRate);
    Settings::setLastUsedAudioChLayout(audio->channelLayout);
}

void NewProjectDialog::accept()
{
    apply();
    QDialog::accept();
}

void NewProjectDialog::reject()
{
    setDefaults();
    apply();
    QDialog::reject();
}

// The file dialog starts in the folder of the most recent project; a cancel leaves this
// dialog open as it was.
void NewProjectDialog::openProject()
{
    QStringList const recent = Filesystem::recentProjects();
    QString const folder = recent.isEmpty() ? QString() : QFileInfo(recent.first()).absolutePath();
    QString const path = Filesystem::openProject(folder);
    if (path.isEmpty())
        return;
    selectedPath = path;
    QDialog::accept();
}

QString NewProjectDialog::selectedProjectPath() const
{
    return selectedPath;
}

bool NewProjectDialog::isDontShowAgainChecked() const
{
    return form->dontShowCheckBox->isChecked();
}

bool NewProjectDialog::isEasyModeSelected() const
{
    return easyMode;
}
