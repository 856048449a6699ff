#pragma once

#include "Effect/Object.h"
#include "Import/Object.h"
#include "Preview/View.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include <QList>
#include <QWidget>

class EffectCollectionWidget;
class QAbstractButton;
class SceneHelper;
class TitleCollectionWidget;
class ToolsetWidget;
class TransitionCollectionWidget;
class VoiceOverWidget;

namespace Playback {
class Object;
} // namespace Playback

namespace Timeline {
class Object;
} // namespace Timeline

namespace Ui {
class WorkspaceWidget;
} // namespace Ui

// The left work area of the main window: six pages (add media, transitions, titles, voice-over,
// effects and the tools for the selected clip). It routes what the main window hands it to the
// pages that need it, hands each preview record to the collection of its kind, and clears the
// previews of the kinds that leave the screen when a page opens, so the player shows no stale
// preview. Only the add-media page, shown first, is styled with the window. The content of the
// transitions, titles, voice-over and effects pages ("transitionCollection", "tileCollection",
// "voiceOverWidget", "effectsCollection") is built with the workspace, since the stock items
// fill the collections from the start, but enters its page only when the page first opens. The
// tools page, the largest, is built when it first opens (the tools of the selected clip,
// "toolsFrame"), and gets what the window handed over until then.
class WorkspaceWidget
    : public QWidget
    , public Preview::View<Transition::Object>
    , public Preview::View<Overlay::Preset>
    , public Preview::View<Effect::Object>
    , public Preview::View<Import::Object>
{
    Q_OBJECT

public:
    explicit WorkspaceWidget(QWidget* parent = nullptr);
    ~WorkspaceWidget() override;

    // Creates the voice-over page's recording; once, when the capture controller is there.
    void init();

    void setTransitionPreview(Preview::Object<Transition::Object> const* preview);
    void setOverlayPreview(Preview::Object<Overlay::Preset> const* preview);
    void setEffectPreview(Preview::Object<Effect::Object> const* preview);
    void setImportPreview(Preview::Object<Import::Object> const* preview);

    void setPlayback(Playback::Object const* playback);
    void setTimeline(Timeline::Object const* timeline);
    void setSceneHelper(SceneHelper* helper);

    // Leaves the voice-over page as its back button does; elsewhere nothing happens.
    void restorePage();
    // The buttons that start the sibling applications: video capture, then screen recording.
    QList<QAbstractButton*> actionButtons() const;

signals:
    void addFilesRequested();
    void addDirectoryRequested();
    void backRequested();
    void currentPageChanged();
    void addMediaPageOpened();
    void transitionsPageOpened();
    void titlesPageOpened();
    void voiceOverPageOpened();
    void effectsPageOpened();
    void toolsPageOpened();

public slots:
    void gotoAddMediaPage();
    void gotoTransitionsPage();
    void gotoTitlesPage();
    void gotoVoiceOverPage();
    void gotoEffectsPage();
    void gotoToolsPage();
    // Open one panel of the tools page; the page shown stays.
    void gotoRotateSettings();
    void gotoColorCorrectionSettings();
    void gotoCropSettings();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The preview kinds, as bits of the set a page clears.
    enum Kind
    {
        TransitionKind = 1,
        TitleKind = 2,
        EffectKind = 4,
        ImportKind = 8,
        AllKinds = 15,
    };

    void openPage(int index, int clearedKinds);
    // Puts a page's content into the page's content row unless it is there.
    static void place(QWidget* content, QWidget* page, int columns);
    // The tools of the tools page, built on the first call.
    ToolsetWidget* tools();
    template <class T>
    void clearTarget();
    template <class T, class Scene>
    void handOver(Preview::Object<T> const* preview, Scene* scene);

    Ui::WorkspaceWidget* const form;
    // Without a parent until their pages first open; the workspace deletes those never placed.
    TransitionCollectionWidget* const transitionCollection;
    TitleCollectionWidget* const tileCollection;
    VoiceOverWidget* const voiceOverWidget;
    EffectCollectionWidget* const effectsCollection;
    ToolsetWidget* toolsFrame = nullptr;
    Playback::Object const* playback = nullptr;
    Timeline::Object const* timeline = nullptr;
    SceneHelper* sceneHelper = nullptr;
};
