/*
 * Shows a media file's properties as text in three titled groups. The constructor builds the whole
 * widget tree once and keeps the label that addRow() returns for each value; a setter then formats
 * its value and replaces that label's text. The setters don't depend on each other, so they may be
 * called in any order and repeated, the last call winning.
 */
#include "Zanvel/Gui/FileInfoDialog.h"

#include "Zanvel/Util/UnitText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace Zanvel {
namespace Gui {
namespace {

// Whole seconds: a fraction is cut, not rounded, so 1 min 5.9 s gives "00:01:05". An invalid QTime
// gives an empty string, which leaves the row blank.
QString durationText(QTime const& duration)
{
    return duration.toString("hh:mm:ss");
}

// Hands back two objects: the group as the return value and its form through `form`. The group has
// no parent yet; adding it to the dialog's layout gives it one.
QGroupBox* groupWithForm(QString const& title, QFormLayout*& form)
{
    auto* const group = new QGroupBox(title);
    form = new QFormLayout(group);
    return group;
}

} // namespace

FileInfoDialog::FileInfoDialog(QString const& fileName, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("File Information"));

    auto* const layout = new QVBoxLayout(this);
    auto* const name = new QLabel(fileName);
    name->setObjectName("fileName");
    // Without this a label guesses the format, and a file name that looks like markup would be
    // rendered as such.
    name->setTextFormat(Qt::PlainText);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    layout->addWidget(name);

    // Each groupWithForm() call points `form` at the new group's layout, so the addRow() calls
    // must follow the group they belong to.
    QFormLayout* form = nullptr;
    layout->addWidget(groupWithForm(tr("General"), form));
    m_fileFormatName = addRow(form, tr("Format:"), "fileFormatName");

    layout->addWidget(groupWithForm(tr("Video"), form));
    m_videoCodecName = addRow(form, tr("Codec:"), "videoCodecName");
    m_videoGeometry = addRow(form, tr("Frame size:"), "videoGeometry");
    m_videoAspectRatio = addRow(form, tr("Aspect ratio:"), "videoAspectRatio");
    m_videoDuration = addRow(form, tr("Duration:"), "videoDuration");
    m_videoFrameRate = addRow(form, tr("Frame rate:"), "videoFrameRate");
    m_videoBitRate = addRow(form, tr("Bit rate:"), "videoBitRate");

    layout->addWidget(groupWithForm(tr("Audio"), form));
    m_audioCodecName = addRow(form, tr("Codec:"), "audioCodecName");
    m_audioChannelCount = addRow(form, tr("Channels:"), "audioChannelCount");
    m_audioDuration = addRow(form, tr("Duration:"), "audioDuration");
    m_audioSampleRate = addRow(form, tr("Sample rate:"), "audioSampleRate");
    m_audioBitRate = addRow(form, tr("Bit rate:"), "audioBitRate");

    auto* const buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // A Close button has the reject role, so the box reports it through rejected() and not
    // accepted().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void FileInfoDialog::setFileFormatName(QString const& name)
{
    m_fileFormatName->setText(name);
}

void FileInfoDialog::setVideoCodecName(QString const& name)
{
    m_videoCodecName->setText(name);
}

void FileInfoDialog::setVideoGeometry(QSize const& size)
{
    m_videoGeometry->setText(QString("%1x%2").arg(size.width()).arg(size.height()));
}

void FileInfoDialog::setVideoAspectRatio(QSize const& ratio)
{
    // The two numbers are shown as given, without reducing them: 16 by 9 gives "16:9", 1920 by
    // 1080 gives "1920:1080".
    m_videoAspectRatio->setText(QString("%1:%2").arg(ratio.width()).arg(ratio.height()));
}

void FileInfoDialog::setVideoDuration(QTime const& duration)
{
    m_videoDuration->setText(durationText(duration));
}

void FileInfoDialog::setVideoFrameRate(double framesPerSecond)
{
    // Five significant digits without trailing zeros: 24000/1001 shows as "23.976", 30000/1001 as
    // "29.97" and 25 as "25".
    m_videoFrameRate->setText(QString::number(framesPerSecond, 'g', 5));
}

void FileInfoDialog::setVideoBitRate(int bitsPerSecond)
{
    m_videoBitRate->setText(Util::FormatBitrate(bitsPerSecond));
}

void FileInfoDialog::setAudioCodecName(QString const& name)
{
    m_audioCodecName->setText(name);
}

void FileInfoDialog::setAudioChannelCount(int count)
{
    m_audioChannelCount->setText(QString::number(count));
}

void FileInfoDialog::setAudioDuration(QTime const& duration)
{
    m_audioDuration->setText(durationText(duration));
}

void FileInfoDialog::setAudioSampleRate(int samplesPerSecond)
{
    m_audioSampleRate->setText(Util::FormatSampleRate(samplesPerSecond));
}

void FileInfoDialog::setAudioBitRate(int bitsPerSecond)
{
    m_audioBitRate->setText(Util::FormatBitrate(bitsPerSecond));
}

// Values come from the files themselves (codec and format tags), so they are shown as plain
// text, never interpreted as markup.
QLabel* FileInfoDialog::addRow(QFormLayout* form, QString const& caption, QString const& objectName)
{
    auto* const value = new QLabel;
    value->setObjectName(objectName);
    value->setTextFormat(Qt::PlainText);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(caption, value);
    return value;
}

} // namespace Gui
} // namespace Zanvel
