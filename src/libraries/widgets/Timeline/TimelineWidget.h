#pragma once

#include <QFrame>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class RulerProvider;
class TimelineScene;
class Ui_TimelineWidget;

namespace Media {
class File;
} // namespace Media

namespace Timeline {
class Clip;
class Object;
} // namespace Timeline

// Fills the zoom table: the big interval of the ruler (ms) to the milliseconds per pixel, 28
// levels, a big interval always 100 pixels wide.
void initializeScales(QMap<long long, double>& scales);

// The timeline panel: the time ruler over the timeline view, which shows the timeline scene. It
// holds the zoom levels, passes the window's commands to the scene and the scene's requests on
// as its own signals. The widget owns the keys of select all and delete while it or one of its
// children has the focus; the window binds other keys. GUI thread only.
class TimelineWidget : public QFrame
{
    Q_OBJECT

public:
    explicit TimelineWidget(QWidget* parent = nullptr);
    ~TimelineWidget() override;

    void setTimeline(Timeline::Object const* timeline);
    void addFiles(QStringList const& paths);
    void setSupportedFileExtensions(QSet<QString> const& patterns);
    QList<QAction*> menuActions() const;
    int scalesCount() const;
    int defaultScale() const;
    // The current level: its big interval (ms) and milliseconds per pixel.
    QPair<long long, double> currentScale() const;
    void scrollToBegin();

    TimelineScene* timelineScene() const;

signals:
    void scaleChanged(int index);
    void scaleChanged(QString const& text);
    void focusRequested();
    void playbackStopRequested();
    void playbackToggleRequested();
    void playbackPlayAllRequested(bool);
    void splitRequested();
    void fileInfoRequested(Media::File const*);
    void transitionSelected(Timeline::Clip const*);
    void transitionInspectorRequested(Timeline::Clip const*);
    void clipEditRequested(Timeline::Clip const*);
    void editStarted();
    void editFinished();
    void beatDetectionRequested(Timeline::Clip const*);

public slots:
    void setScale(int index);
    void zoomIn();
    void zoomOut();
    void selectAll();
    void copy();
    void cut();
    void paste();
    void remove();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void forwardSceneSignals();
    void createShortcuts();
    void updateScaleText();
    void updateSpacing();

    std::unique_ptr<Ui_TimelineWidget> ui;
    TimelineScene* scene;
    RulerProvider* rulerProvider;
    QMap<long long, double> scales;
    int currentScaleIndex = 17;
};
