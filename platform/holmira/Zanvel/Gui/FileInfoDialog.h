#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <QTime>

class QFormLayout;
class QLabel;

namespace Zanvel {
namespace Gui {

// What is known about one media file: its format and the properties of one video and one
// audio stream, each shown in a labelled row. A row stays empty until its setter is called,
// so a file without a video or audio stream shows no values there. Each value label carries
// the setter's name without "set" as its object name ("videoCodecName", "audioBitRate").
class FileInfoDialog : public QDialog
{
    Q_OBJECT

public:
    FileInfoDialog(QString const& fileName, QWidget* parent);

    void setFileFormatName(QString const& name);

    void setVideoCodecName(QString const& name);
    void setVideoGeometry(QSize const& size);
    void setVideoAspectRatio(QSize const& ratio);
    void setVideoDuration(QTime const& duration);
    void setVideoFrameRate(double framesPerSecond);
    void setVideoBitRate(int bitsPerSecond);

    void setAudioCodecName(QString const& name);
    void setAudioChannelCount(int count);
    void setAudioDuration(QTime const& duration);
    void setAudioSampleRate(int samplesPerSecond);
    void setAudioBitRate(int bitsPerSecond);

private:
    QLabel* addRow(QFormLayout* form, QString const& caption, QString const& objectName);

    QLabel* m_fileFormatName;
    QLabel* m_videoCodecName;
    QLabel* m_videoGeometry;
    QLabel* m_videoAspectRatio;
    QLabel* m_videoDuration;
    QLabel* m_videoFrameRate;
    QLabel* m_videoBitRate;
    QLabel* m_audioCodecName;
    QLabel* m_audioChannelCount;
    QLabel* m_audioDuration;
    QLabel* m_audioSampleRate;
    QLabel* m_audioBitRate;
};

} // namespace Gui
} // namespace Zanvel
