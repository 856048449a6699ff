#pragma once

#include "Connection/View.h"
#include "Device/Output.h"
#include "Device/View.h"
#include "Playback/View.h"
#include "Zanvel/Core/BackgroundWork.h"

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <future>
#include <memory>

class PlayerSceneView;
class QFrame;
class Ui_PlayerView;

// The player area of the main window. It owns the preview window's video output, has the device
// owner build the video window in its "playerContainer" frame, and shows one of five pages: the
// logo when nothing can be played, an empty page for sound alone, the video, "Loading..." once
// the player has waited a second for its streams, and the edit scene while an editor works on
// the picture. It also switches the output's full screen. GUI thread only, but for the logo:
// it is read on a thread of its own while the window is built, and shown from when the view is
// polished.
class PlayerView
    : public QWidget
    , public Playback::View
    , public Device::View<Device::Output<Media::Video>>
    , public Connection::View<Device::Output<Media::Video>, QFrame>
    , public Connection::View<Device::Output<Media::Video>, QObject>
{
    Q_OBJECT
    Q_PROPERTY(QColor paddingColor READ paddingColor WRITE setPaddingColor)

public:
    // The pages of "playerStackedWidget", in their order.
    enum Page
    {
        EmptyPage = 0,
        NoVideoPage = 1,
        VideoPage = 2,
        LoadingPage = 3,
        ScenePage = 4,
    };

    // How long the player waits for its streams before "Loading..." shows.
    static int constexpr loadingDelayMs = 1000;

    explicit PlayerView(QWidget* parent = nullptr);
    ~PlayerView() override;

    // Starts reading the logo of the interface's language on a thread of its own, for the
    // next view built to show while that language is chosen: a window built right after finds
    // it read.
    static void readLogoAhead();

    PlayerSceneView* sceneView() const;
    // The output record of the preview window, for the transport bar's full-screen switch.
    Device::Output<Media::Video> const* videoOutput() const { return &output; }
    int currentPage() const;

    // The window's background colour around the picture; always opaque.
    QColor paddingColor() const;
    void setPaddingColor(QColor const& color);

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // The playback whose pictures the view shows.
    void setPlayback(Playback::Object const* playback);

signals:
    void fullscreenChanged(bool fullScreen);

protected:
    void playbackAdded() override;
    void playbackChanged() override;
    void playbackRemoved() override;
    void outputAdded() override;
    void outputChanged() override;
    void outputRemoved() override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void updateView();
    void toggleFullScreen();
    void fixFocus();
    void showLoadingPage();
    void onSceneEditModeChanged(bool mode);

private:
    using PlaybackRecords = Message::View<Playback::Object>;
    using OutputRecords = Message::View<Device::Output<Media::Video>>;
    using FrameLinks = Connection::View<Device::Output<Media::Video>, QFrame>;
    using ReceiverLinks = Connection::View<Device::Output<Media::Video>, QObject>;

    // Reads the logo of the interface's language, or of the texts' own for a language without
    // one, on a thread of its own; showPlaceholder() waits for it and shows it.
    void readPlaceholder();
    void showPlaceholder();
    // The logo being read of the language its path names, with the thread that reads it: the
    // read's end joins it.
    struct LogoRead
    {
        QString path;
        std::future<QImage> image;
        Zanvel::Core::BackgroundWork reader;
    };

    // The logo of the language chosen now; readLogo() falls back to the texts' own.
    static QString logoOfTheLanguage();
    static LogoRead readLogo(QString const& localised);
    // The logo readLogoAhead() started, until a view takes it. GUI thread only.
    static LogoRead& logoAhead();
    void showPlayablePage();
    void scheduleFullScreenToggle();

    std::unique_ptr<Ui_PlayerView> ui;
    Device::Output<Media::Video> output;
    Playback::Object const* playback = nullptr;
    bool sceneEditMode = false;
    // The full-screen state last announced.
    bool fullScreen = false;
    // A toggle asked for by the window's events and not run yet.
    bool toggleScheduled = false;
    QTimer loadingTimer;
    QTimer focusTimer;
    // The logo being read, until it is shown. Started and taken by the GUI thread.
    LogoRead placeholderRead;
};
