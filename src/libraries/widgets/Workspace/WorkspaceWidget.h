#pragma once

#include "Effect/Object.h"
#include "Import/Object.h"
#include "Preview/View.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include <QList>
#include <QWidget>

#include <memory>

template <class T>
class StockCollectionKeeper;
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
// preview. Only the add-media page, shown first, is built and styled with the window. The
// collections of the transitions, titles and effects pages ("transitionCollection",
// "tileCollection", "effectsCollection") are built when their pages first open; their stock
// containers are handed to the collection controllers with the workspace, since the stock items
// fill them from the start, and the collections built later show them. The voice-over page's
// content ("voiceOverWidget") is built when the recording is created (init) or the page first
// opens, whichever comes first, but enters its page only when the page opens. The tools page,
// the largest, is built when it first opens (the tools of the selected clip, "toolsFrame"). A
// page built late gets what the window handed over until then.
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

    // Builds the voice-over page's content if need be and creates its recording; once, when the
    // capture controller is there.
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
    // The content of the voice-over page, built on the first call.
    VoiceOverWidget* voiceOver();
    // The collection of a page, built on the first call in the page: it shows the stock
    // container kept for it and observes the preview handed over until then.
    template <class Collection, class T>
    Collection* collection(Collection*& built, QWidget* page, char const* name, StockCollectionKeeper<T> const& stock);
    template <class T>
    void clearTarget();
    // The collection is null until it is built.
    template <class T, class Collection>
    void handOver(Preview::Object<T> const* preview, Collection* collection);

    Ui::WorkspaceWidget* const form;
    std::unique_ptr<StockCollectionKeeper<Transition::Object>> const transitionStock;
    std::unique_ptr<StockCollectionKeeper<Overlay::Preset>> const titleStock;
    std::unique_ptr<StockCollectionKeeper<Effect::Object>> const effectStock;
    // Built when their pages first open; they go before the stock containers they show.
    TransitionCollectionWidget* transitionCollection = nullptr;
    TitleCollectionWidget* tileCollection = nullptr;
    EffectCollectionWidget* effectsCollection = nullptr;
    // Without a parent until its page first opens; the workspace deletes it if never placed.
    VoiceOverWidget* voiceOverWidget = nullptr;
    ToolsetWidget* toolsFrame = nullptr;
    Playback::Object const* playback = nullptr;
    Timeline::Object const* timeline = nullptr;
    SceneHelper* sceneHelper = nullptr;
};
