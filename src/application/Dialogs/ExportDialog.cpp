/*
 * Gathers name, folder, preset and quality for an export, estimates the file size and runs the
 * transcoding. Changes in the preset provider or the project's formats lead to
 * displayPresetSettings(), which refreshes the labels and writes size, codecs and frame size into
 * the export record. exec() registers a fresh record before the window appears; accept() checks
 * the inputs, asks about overwriting, commits the choices and calls runExport(). The record is
 * shared by address with the view and the transcoding window, so it has to be withdrawn from the
 * view before it is reset or destroyed.
 */
#include "ExportDialog.h"

#include "ui_ExportDialog.h"

#include "ExportResultDialog.h"
#include "TranscodingDialog.h"
#include "Workaround.h"

#include "Dialogs/Paths.h"
#include "Export/DestinationProvider.h"
#include "Export/PresetProvider.h"
#include "Format/Format.h"
#include "Messages/Dialog.h"
#include "Timeline/Clip.h"

#include "Zanvel/Conf/IFormatCodec.h"
#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Util/StringConversion.h"
#include "Zanvel/Util/WidgetLook.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using ExportRecord = State::ExportState<Timeline::Object>;
using ExportChain = Message::View<ExportRecord>::SetterChain;

// The string under `key` of the tree; empty when there is none.
std::string exportDialogString(Zanvel::Core::Property const& tree, std::string const& key)
{
    // A child that exists but holds something other than a string counts as missing too.
    if (!Zanvel::Conf::ChildExists(tree, key) || !Zanvel::Conf::GetChild(tree, key).IsString())
        return {};
    return Zanvel::Conf::GetChild(tree, key).GetString();
}

// The codec of the preset's first stream of that type; empty without one.
std::string exportDialogCodecId(Zanvel::Conf::IPreset const& preset, std::string const& type, std::string const& codecKey)
{
    // The id sits two levels down: the stream's properties hold the codec entry under codecKey,
    // and that entry holds the id. If any of these is missing the result is empty.
    Zanvel::Conf::IPreset::Stream const* const stream = preset.FindStream(type);
    if (stream == nullptr)
        return {};
    if (!Zanvel::Conf::ChildExists(stream->properties, codecKey))
        return {};
    return exportDialogString(Zanvel::Conf::GetChild(stream->properties, codecKey), Zanvel::Conf::IFormatCodec::TAG_CODEC_ID);
}

// The file extension of the preset's container: the muxer's name, but for the one muxer
// named otherwise than its files.
QString exportDialogExtension(Zanvel::Conf::IPreset const& preset)
{
    std::string const container = exportDialogString(preset.GetFormatFileProperties(), Zanvel::Conf::IFormatFile::TAG_CONTAINER);
    return Zanvel::Util::fromUtf8(container == "matroska" ? std::string("mkv") : container);
}

} // namespace

ExportDialog::ExportDialog(QWidget* parent)
    : Message::Details::Agent("ExportDialog")
    , QDialog(parent)
    , ui(new Ui_ExportDialog)
{
    ui->setupUi(this);
    QPushButton* const ok = ui->exportButtonBox->button(QDialogButtonBox::Ok);
    ok->setProperty("styleHint", "activeButton");
    // The button was styled before the property was set, so it is polished again for a style sheet
    // rule on styleHint to take effect.
    style()->unpolish(ok);
    style()->polish(ok);
    if (QTabBar* const bar = ui->tabWidget->findChild<QTabBar*>())
        bar->setExpanding(true);
    Workaround::Ui::apply(this);

    presetProvider = new Export::PresetProvider(this);
    presetProvider->setComboBox(ui->preset);
    destinationProvider = new Export::DestinationProvider(this);
    destinationProvider->setComboBox(ui->destination);

    // If the set-up below raises these signals, displayPresetSettings() returns at once because
    // the window is not visible yet; showEvent() fills the labels later.
    connect(presetProvider, &Export::PresetProvider::presetChanged, this, &ExportDialog::displayPresetSettings);
    connect(presetProvider, &Export::PresetProvider::qualityChanged, this, &ExportDialog::displayPresetSettings);
    // An error shown for the former preset may no longer hold. The lambda lets showError() use its
    // default empty text.
    connect(presetProvider, &Export::PresetProvider::presetChanged, this, [this] { showError(); });
    connect(ui->browse, &QPushButton::clicked, destinationProvider, &Export::DestinationProvider::browse);
    connect(ui->projectSettingsButton, &QToolButton::clicked, this, &ExportDialog::projectSettingsRequested);

    // The tabs have to exist before retranslate(), which renames them and selects the current
    // one's tag.
    createTabs();
    updateQuality();
    retranslate();
}

ExportDialog::~ExportDialog()
{
    // The providers work on combo boxes that belong to the form, so they go before it instead of
    // waiting for the parent to delete them.
    delete presetProvider;
    delete destinationProvider;
    delete ui;
    // The view knows the record by its address, which must be taken out before the member is
    // destroyed.
    removeOwnRecord();
}

void ExportDialog::createTabs()
{
    for (std::string const& tag : presetProvider->tags)
    {
        auto* const page = new QWidget(this);
        auto* const layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        // The page carries its tag, so displayTab() and retranslate() can get from a tab index
        // back to the tag without the provider's list.
        page->setProperty("tag", Zanvel::Util::fromUtf8(tag));
        ui->tabWidget->addTab(page, presetProvider->localizeTag(tag));
    }
    auto const current = std::find(presetProvider->tags.begin(), presetProvider->tags.end(), presetProvider->tag);
    if (current != presetProvider->tags.end())
        ui->tabWidget->setCurrentIndex(static_cast<int>(current - presetProvider->tags.begin()));
    // Connected last on purpose: adding the first page makes it current, and the signal would then
    // select the first tag over the one the provider already has. If that tag is not in the list,
    // the first tab stays current.
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &ExportDialog::displayTab);
}

void ExportDialog::displayTab(int index)
{
    QWidget* const page = ui->tabWidget->widget(index);
    // There is no page for index -1, which the tab widget reports when it has no tabs.
    if (page != nullptr)
        presetProvider->selectTag(Zanvel::Util::toUtf8(page->property("tag").toString()));
}

void ExportDialog::updateQuality()
{
    // Best is also the result when neither of the other two buttons is checked.
    Export::Quality const quality = ui->qualityGood->isChecked() ? Export::Good
                                  : ui->qualityBetter->isChecked() ? Export::Better
                                                                    : Export::Best;
    presetProvider->setQuality(quality);
}

void ExportDialog::retranslate()
{
    for (int index = 0; index < ui->tabWidget->count(); ++index)
    {
        std::string const tag = Zanvel::Util::toUtf8(ui->tabWidget->widget(index)->property("tag").toString());
        ui->tabWidget->setTabText(index, presetProvider->localizeTag(tag));
    }
    // During construction this is the call that first selects the shown tab's tag, as createTabs()
    // connects the signal only after choosing the tab.
    displayTab(ui->tabWidget->currentIndex());
    QPushButton* const ok = ui->exportButtonBox->button(QDialogButtonBox::Ok);
    ok->setToolTip(tr("Start saving the project"));
    ok->setText(tr("Start"));
    ui->exportButtonBox->button(QDialogButtonBox::Cancel)->setToolTip(tr("Get back to editing"));
}

void ExportDialog::setProjectName(QString projectName)
{
    if (!isVisible())
        ui->name->setText(projectName);
}

void ExportDialog::updateSettings()
{
    destinationProvider->load();
}

void ExportDialog::showError(QString text)
{
    ui->error->setText(text);
}

void ExportDialog::showExportSettingsHelp()
{
    QToolTip::showText(QCursor::pos(),
                       tr("Your video will be saved with the same parameters as set for your project.\n"
                          "If you want to use other settings for your video adjust the project settings."),
                       ui->exportSettingsHelpButton);
}

void ExportDialog::displayProjectSettings()
{
    // Nothing is worked out for a hidden window; showEvent() calls this again.
    if (!isVisible())
        return;
    Media::Video const* const video = projectVideo();
    Media::Audio const* const audio = projectAudio();
    // Without the project's formats there is nothing to describe.
    ui->projectSettings->setText(video != nullptr && audio != nullptr ? Format::projectSettings(video, audio) : QString());
}

void ExportDialog::displayPresetSettings()
{
    if (!isVisible())
        return;
    Media::Video const* const video = projectVideo();
    Media::Audio const* const audio = projectAudio();
    ui->exportSettingsHelpButton->setVisible(presetProvider->presetHasSAISettings());
    // The lower and upper bounds of video and audio are added up, so the estimate covers both
    // streams.
    Zanvel::ClientAPI::BitrateRange range = presetProvider->bitrate(video);
    range += presetProvider->bitrate(audio);
    long long const minimum = range.minimum;
    long long const maximum = range.maximum;
    bool const hasVideo = presetProvider->videoExists(video);
    bool const hasAudio = presetProvider->audioExists(audio);
    if (hasVideo && hasAudio)
        ui->exportSettings->setText(Format::projectSettings(presetProvider->frameInfo(video), presetProvider->frameRate(video),
                                                            presetProvider->sampleInfo(audio)));
    else if (hasVideo)
        ui->exportSettings->setText(Format::videoSettings(presetProvider->frameInfo(video)));
    else if (hasAudio)
        ui->exportSettings->setText(Format::audioSettings(presetProvider->sampleInfo(audio), minimum, maximum));
    // With an audio-only preset the quality choice is greyed out.
    ui->labelQuality->setEnabled(hasVideo);
    ui->qualityWidget->setEnabled(hasVideo);

    Timeline::Object const* const observed = timeline();
    Composition::Object const* const composition = observed != nullptr ? observed->composition : nullptr;
    // The range is in milliseconds and is cut to whole seconds: 90500 gives 90. Without a
    // timeline, composition or range the length is 0, and so is the size.
    long long const seconds = composition != nullptr && composition->range != nullptr
                                ? (composition->range->to - composition->range->from) / 1000
                                : 0;
    // Dividing by 8 turns bits into bytes: 90 seconds at 4000000 to 8000000 bits per second show
    // as a range from 45000000 to 90000000 bytes. Equal bounds show a single size.
    if (minimum == maximum)
        ui->fileSize->setText(Zanvel::Util::FormatFileSize(seconds * maximum / 8, -1));
    else
        ui->fileSize->setText(QString("%1 - %2").arg(Zanvel::Util::FormatFileSize(seconds * minimum / 8, -1),
                                                     Zanvel::Util::FormatFileSize(seconds * maximum / 8, -1)));
    // The record gets the upper estimate only.
    writePresetDetails(seconds * maximum / 8);
}

void ExportDialog::writePresetDetails(long long estimatedSize)
{
    Media::Video const* const video = projectVideo();
    auto const& views = static_cast<State::ExportStateView<Timeline::Object>&>(*this);
    // The view can be empty while the window is open, for instance after timelineRemoved() has
    // withdrawn the record. The chain is then opened without one.
    ExportRecord const* const held = views.records.empty() ? nullptr : views.records.begin()->first;
    ExportChain chain = held != nullptr ? ExportChain(*this, held) : ExportChain(*this, nullptr, false);
    chain->estimatedSize = estimatedSize;
    // The pointer keeps the preset alive while its properties are read. Without a preset all the
    // ids are written as empty strings, so none from an earlier preset remain.
    boost::intrusive_ptr<Zanvel::Conf::IPreset const> const preset = presetProvider->preset();
    chain->presetId = preset ? preset->GetId() : std::string();
    chain->formatId = preset ? exportDialogString(preset->GetFormatFileProperties(), Zanvel::Conf::IFormatFile::TAG_CONTAINER)
                             : std::string();
    chain->videoCodecId = preset ? exportDialogCodecId(*preset, Zanvel::Conf::IPreset::STREAM_TYPE_VIDEO,
                                                       Zanvel::Conf::IPreset::KEY_FILTER_VIDEO_CODEC)
                                 : std::string();
    chain->audioCodecId = preset ? exportDialogCodecId(*preset, Zanvel::Conf::IPreset::STREAM_TYPE_AUDIO,
                                                       Zanvel::Conf::IPreset::KEY_FILTER_AUDIO_CODEC)
                                 : std::string();
    bool const hasVideo = presetProvider->videoExists(video);
    // The frame is asked for only when the preset has video; an audio-only export is recorded as 0
    // by 0.
    Zanvel::Conf::FrameInfo const frame = hasVideo ? presetProvider->frameInfo(video) : Zanvel::Conf::FrameInfo();
    chain->width = hasVideo ? frame.width : 0;
    chain->height = hasVideo ? frame.height : 0;
}

int ExportDialog::exec()
{
    ui->error->clear();
    // Withdrawn first, so the view does not hold the record while its content is replaced. The
    // call does nothing if the record is not registered.
    removeOwnRecord();
    record = ExportRecord();
    {
        // The block destroys the chain before QDialog::exec() blocks. Registering comes before
        // showing, because showEvent() already writes the preset's details into the record.
        ExportChain chain(*this, &record, true);
        chain->target = timeline();
    }
    return QDialog::exec();
}

// The checks run in order and the first problem found is kept, except for the last check: an
// audio-only preset for a project without audio replaces any earlier message.
QString ExportDialog::inputProblem()
{
    QString const name = ui->name->text();
    QString message;
    if (name.isEmpty())
        message = tr("Output name can not be empty");
    // A separator would lead the file out of the checked folder or into a missing one.
    for (QString const& separator : {QString("/"), QString(QDir::separator())})
    {
        // Where the platform's separator is "/" too, the second pass changes nothing, since a
        // message is already set or the name has none.
        if (message.isEmpty() && name.contains(separator))
            message = tr("Output name can not contain \"%1\"").arg(separator);
    }
    if (message.isEmpty() && destinationProvider->path().isEmpty())
        message = tr("Output path can not be empty");
    // createPath() is called only once name and path have passed, and the text it returns becomes
    // the message.
    if (message.isEmpty())
        message = destinationProvider->createPath();
    if (message.isEmpty() && !presetProvider->preset())
        message = tr("No preset selected");
    // Only a chosen preset can be an audio-only one; without a preset the message above stands.
    if (presetProvider->preset() && !hasAudioClip() && !presetProvider->videoExists(projectVideo()))
        message = tr("Cannot export project without audio to the audio only format");
    return message;
}

void ExportDialog::accept()
{
    QString const message = inputProblem();
    // The label's own property holds the template for the message. It is written on success as
    // well, which replaces an earlier error.
    ui->error->setText(ui->error->property("format").toString().arg(message));
    if (!message.isEmpty())
        return;
    // The preset can be dereferenced here because inputProblem() reports a missing one and
    // accept() has then already returned.
    QString const extension = exportDialogExtension(*presetProvider->preset());
    // Folder "/videos", name "trip" and extension "mkv" give "/videos/trip.mkv".
    QString const outputPath = Filesystem::cleanPath(
        QString("%1%2%3.%4").arg(destinationProvider->path(), QString(QDir::separator()), ui->name->text(), extension));
    // The question is asked only if the file exists. Declining keeps the window open with the name
    // focused, and nothing has been committed yet.
    if (QFileInfo::exists(outputPath) && !Dialog::alertOverwrite(QFileInfo(outputPath).fileName()))
    {
        ui->name->setFocus();
        return;
    }
    // Both choices are committed before the export runs, so its outcome has no influence on them.
    destinationProvider->commit();
    presetProvider->commit();
    runExport(outputPath);
}

// A stopped export leaves the folder as it was: the transcoder writes through a temporary file
// and discards it, so an existing file of that name stays untouched.
void ExportDialog::runExport(QString const& outputPath)
{
    Timeline::Object const* const observed = timeline();
    // The transcoding window works on this dialog's record through its address, so the record must
    // stay in place until the window is done.
    TranscodingDialog transcoding(&record, this);
    transcoding.start({observed != nullptr ? observed->composition : nullptr, outputPath, presetProvider});
    // Not accepted but without a failure means the user stopped it: no result is shown and this
    // window stays open. A failure goes on to the result window whatever the dialog's result was.
    if (transcoding.result() != QDialog::Accepted && transcoding.success)
        return;
    ExportResultDialog result(this);
    result.setResult(transcoding.success ? ExportResultDialog::Success : ExportResultDialog::Failure);
    result.setErrorDescription(transcoding.errorText);
    result.setOutputFileName(QFileInfo(outputPath).fileName());
    if (result.exec() == QDialog::Accepted && result.openDirectorySelected())
        Filesystem::showFile(outputPath);
    // The base class is called directly, as this class's accept() would check the inputs and start
    // another export. After a failure the window stays open for another try.
    if (transcoding.success)
        QDialog::accept();
}

bool ExportDialog::hasAudioClip() const
{
    Timeline::Object const* const observed = timeline();
    if (observed == nullptr)
        return false;
    for (auto const& [clip, timing] : observed->clips)
    {
        // Only the clip's type decides; one audio clip anywhere on the timeline is enough.
        if (clip->type == Timeline::Clip::AudioClip)
            return true;
    }
    return false;
}

void ExportDialog::showEvent(QShowEvent* event)
{
    // Size and position are settled before the base class handles the event. The two display calls
    // come later and are not skipped, since Qt already reports the widget as visible during its
    // show event.
    rescale();
    QDialog::showEvent(event);
    displayProjectSettings();
    displayPresetSettings();
}

void ExportDialog::rescale()
{
    // The fixed size has to be lifted for adjustSize() to take effect, and is then set again to
    // keep the user from resizing the window.
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    adjustSize();
    adjustPosition(parentWidget());
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void ExportDialog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
    {
        ui->retranslateUi(this);
        // Tab titles and button texts are set from code, not by the form, so they need a pass of
        // their own; queued, it runs after the current event.
        QTimer::singleShot(0, this, &ExportDialog::retranslate);
    }
}

void ExportDialog::timelineRemoved()
{
    // The record names the timeline as its target, so it must not stay registered once the
    // timeline is gone.
    removeOwnRecord();
}

void ExportDialog::videoChanged()
{
    displayProjectSettings();
    // The preset's frame, sample and bitrate values are worked out from the project's formats, so
    // they change along with them.
    displayPresetSettings();
}

void ExportDialog::audioChanged()
{
    displayProjectSettings();
    displayPresetSettings();
}

void ExportDialog::removeOwnRecord()
{
    auto& views = static_cast<State::ExportStateView<Timeline::Object>&>(*this);
    // exec(), timelineRemoved() and the destructor may each get here first; the check makes
    // repeated calls harmless.
    if (views.records.count(&record) != 0)
        views.doRemove(&record);
}

Timeline::Object const* ExportDialog::timeline() const
{
    // Several base classes have a member called records, so the cast names the one that is meant.
    // Null means nothing is observed, and callers have to allow for that.
    auto const& views = static_cast<Timeline::Details::ObjectViewBase const&>(*this);
    return views.records.empty() ? nullptr : views.records.begin()->first;
}

Media::Video const* ExportDialog::projectVideo() const
{
    auto const& views = static_cast<Media::View<Media::Video> const&>(*this);
    return views.records.empty() ? nullptr : views.records.begin()->first;
}

Media::Audio const* ExportDialog::projectAudio() const
{
    auto const& views = static_cast<Media::View<Media::Audio> const&>(*this);
    return views.records.empty() ? nullptr : views.records.begin()->first;
}
