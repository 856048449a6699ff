#pragma once

#include "Media/View.h"

#include "Zanvel/Conf/ChannelLayout.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <boost/rational.hpp>

#include <memory>

class QComboBox;
class QIntValidator;
class QLineEdit;
class QToolButton;
class Ui_ProjectSettingsWidget;
class Ui_ProjectSettingsWidgetSS;

// Edits the project's output format: frame size (a preset, or width and height with a lock on
// the aspect ratio), resize method, frame rate, sample rate and channel layout. It shows the
// bound records' values and sends change requests only on apply. Values that no list holds
// get an entry of their own, so showing and applying leaves them as they were; sizes beyond
// the ranges are scaled down keeping their ratio.
class ProjectSettingsWidget
    : public QWidget
    , public Media::View<Media::Video>
    , public Media::View<Media::Audio>
{
    Q_OBJECT

public:
    // `compact` picks the three-column form of the new-project dialog.
    ProjectSettingsWidget(QWidget* parent, bool compact);
    ~ProjectSettingsWidget() override;

    void setSources(Media::Video const* video, Media::Audio const* audio);
    // The bound records; null before setSources and once the owner removed them.
    Media::Video const* boundVideo() const;
    Media::Audio const* boundAudio() const;
    // Shows the values and applies them at once.
    void setSettings(QPair<int, int> size, Media::Video::ResizeMode mode, boost::rational<long long> frameRate,
                     int sampleRate, Zanvel::Conf::ChannelLayout layout);

signals:
    void geometryChanged(QPair<int, int> size);

public slots:
    void apply();
    void displayResolution(int index);
    void widthEdited();
    void heightEdited();
    void showResizeTooltip();
    void updateKeepAspectRatioTooltip();

private:
    // The nine working widgets of whichever form was built.
    struct Parts
    {
        QComboBox* geometry;
        QLineEdit* width;
        QLineEdit* height;
        QToolButton* keepRatioButton;
        QComboBox* resizeMethod;
        QComboBox* fps;
        QComboBox* sampleRate;
        QComboBox* channels;
        QToolButton* resizeHelp;
    };

    void fillSettings();
    void displaySettings(QPair<int, int> size, int mode, boost::rational<long long> frameRate, int sampleRate, int layout);
    void selectResolution(int width, int height);
    void selectResizeMode(int mode);
    void selectFrameRate(boost::rational<long long> frameRate);
    void selectSampleRate(int sampleRate);
    void selectChannelLayout(int layout);
    // The other side of the size for a locked ratio.
    int scaledBy(int value, int numerator, int denominator) const;

    std::unique_ptr<Ui_ProjectSettingsWidget> form;
    std::unique_ptr<Ui_ProjectSettingsWidgetSS> compactForm;
    Parts ui{};
    QList<QPair<QString, QPair<int, int>>> resolutions;
    QList<QPair<QString, int>> resizeModes;
    QList<QPair<QString, boost::rational<long long>>> frameRates;
    QList<QPair<QString, int>> sampleRates;
    QList<QPair<QString, int>> channelLayouts;
    int customIndex = -1;
    int referenceWidth = 0;
    int referenceHeight = 0;
    QIntValidator* widthValidator;
    QIntValidator* heightValidator;
};
