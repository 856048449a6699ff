/*
 * Switches the work area between its six pages and builds most of their contents on demand. Each
 * goto method for a page first makes sure that the content exists, then lets openPage() show it
 * and clear the previews of other kinds, and last emits the page's signal. What the main window
 * hands over is stored here as well as passed on, so content built later can be given the same
 * playback, project, scene helper and previews. The stock containers exist from the constructor on
 * and have to outlive the collections that show them.
 */
#include "Workspace/WorkspaceWidget.h"

#include "ui_WorkspaceWidget.h"

#include "Workspace/CollectionPageWidgets.h"
#include "Workspace/CollectionScenes.h"
#include "Workspace/StockCollectionKeeper.h"
#include "Workspace/ToolsetWidget.h"
#include "Workspace/VoiceOverWidget.h"

#include <QEvent>
#include <QGridLayout>

namespace {

// The stock media category of the user's own files, under which the add-media buttons show.
char const userFilesCategory[] = "user_files";

// Returns the widget with its own type, so that a new widget can be created, named and stored in
// one expression.
template <class Widget>
Widget* named(Widget* widget, char const* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

WorkspaceWidget::WorkspaceWidget(QWidget* parent)
    : Message::Details::Agent("WorkspaceWidget")
    , QWidget(parent)
    , form(new Ui::WorkspaceWidget)
    , transitionStock(std::make_unique<StockCollectionKeeper<Transition::Object>>("TransitionStock"))
    , titleStock(std::make_unique<StockCollectionKeeper<Overlay::Preset>>("TitleStock"))
    , effectStock(std::make_unique<StockCollectionKeeper<Effect::Object>>("EffectStock"))
{
    form->setupUi(this);
    connect(form->addMediaButton, &QToolButton::clicked, this, &WorkspaceWidget::addFilesRequested);
    connect(form->addDirectoryButton, &QToolButton::clicked, this, &WorkspaceWidget::addDirectoryRequested);
    connect(form->stack, &QStackedWidget::currentChanged, this, &WorkspaceWidget::currentPageChanged);
    connect(form->backButton, &QToolButton::clicked, this, &WorkspaceWidget::backRequested);
    // Ties the add-media buttons to the category of the user's own files.
    form->addMediaCollection->registerWidget(userFilesCategory, form->addMediaWidget);
}

WorkspaceWidget::~WorkspaceWidget()
{
    // The stock keepers are members and are destroyed before QWidget deletes its children. Left to
    // QWidget, the collections would outlast the containers they show, so they are deleted here.
    delete transitionCollection;
    delete tileCollection;
    delete effectsCollection;
    // Once placed in its page the widget has a parent that deletes it; without one nobody else
    // would.
    if (voiceOverWidget != nullptr && voiceOverWidget->parent() == nullptr)
        delete voiceOverWidget;
    // Frees the structure of pointers; the widgets it points to are children of the workspace and
    // go with it.
    delete form;
}

void WorkspaceWidget::init()
{
    voiceOver()->init();
}

template <class T, class Collection>
void WorkspaceWidget::handOver(Preview::Object<T> const* preview, Collection* collection)
{
    using Base = Preview::Details::ObjectViewBase<Preview::Object<T>>;
    // The old preview is left before the new one is observed, so at most one record per kind is
    // held and the first entry is the current one. Null just leaves the old one.
    if (!Base::records.empty())
    {
        Preview::Object<T> const* const shown = Base::records.begin()->first;
        Base::previewForget(shown);
        // The scene's observation is separate from the workspace's and may already have ended,
        // hence the check.
        if (collection != nullptr && collection->scene()->previewIsObserved(shown))
            collection->scene()->previewForget(shown);
    }
    if (preview == nullptr)
        return;
    Base::previewObserve(preview);
    if (collection != nullptr)
        collection->scene()->previewObserve(preview);
}

template <class Collection, class T>
Collection* WorkspaceWidget::collection(Collection*& built, QWidget* page, char const* name,
                                        StockCollectionKeeper<T> const& stock)
{
    if (built != nullptr)
        return built;
    // The parameter is a reference to the member, so this assignment is what makes later calls
    // return early and handOver() reach the scene.
    built = named(new Collection(stock.container(), page), name);
    place(built, page, 1);
    using Base = Preview::Details::ObjectViewBase<Preview::Object<T>>;
    // A preview handed over before the collection existed was observed by the workspace alone; the
    // new scene catches up here.
    if (!Base::records.empty())
        built->scene()->previewObserve(Base::records.begin()->first);
    return built;
}

// While the transitions page has not been opened the collection is null, and handOver() lets the
// workspace alone observe the preview.
void WorkspaceWidget::setTransitionPreview(Preview::Object<Transition::Object> const* preview)
{
    handOver(preview, transitionCollection);
}

void WorkspaceWidget::setOverlayPreview(Preview::Object<Overlay::Preset> const* preview)
{
    handOver(preview, tileCollection);
}

void WorkspaceWidget::setEffectPreview(Preview::Object<Effect::Object> const* preview)
{
    handOver(preview, effectsCollection);
}

// This collection is part of the form and exists from the start, so its scene gets each preview at
// once.
void WorkspaceWidget::setImportPreview(Preview::Object<Import::Object> const* preview)
{
    handOver(preview, form->addMediaCollection);
}

// Null is passed on too, so content already built lets go of a playback that ends. Content built
// later gets the stored pointer from tools() or voiceOver().
void WorkspaceWidget::setPlayback(Playback::Object const* shown)
{
    playback = shown;
    if (voiceOverWidget != nullptr)
        voiceOverWidget->setPlayback(playback);
    if (toolsFrame != nullptr)
        toolsFrame->setPlayback(playback);
}

void WorkspaceWidget::setTimeline(Timeline::Object const* project)
{
    timeline = project;
    if (toolsFrame != nullptr)
        toolsFrame->setTimeline(timeline);
    if (voiceOverWidget != nullptr)
        voiceOverWidget->setTimeline(timeline);
}

// The helper is used by the tools alone, and stored for the case that they are not built yet.
void WorkspaceWidget::setSceneHelper(SceneHelper* helper)
{
    sceneHelper = helper;
    if (toolsFrame != nullptr)
        toolsFrame->setSceneHelper(sceneHelper);
}

// The page's layout must be a grid, as the cast is unchecked. The content goes into row 1 from
// column 0 and spans the given columns. Adding it to the layout also gives it a parent, and the
// index check keeps a reopened page from adding it twice.
void WorkspaceWidget::place(QWidget* content, QWidget* page, int columns)
{
    auto* const row = static_cast<QGridLayout*>(page->layout());
    if (row->indexOf(content) < 0)
        row->addWidget(content, 1, 0, 1, columns);
}

ToolsetWidget* WorkspaceWidget::tools()
{
    if (toolsFrame != nullptr)
        return toolsFrame;
    toolsFrame = named(new ToolsetWidget, "toolsFrame");
    // Placed as soon as it is built, unlike the voice-over content, so the page owns it and the
    // destructor need not delete it.
    place(toolsFrame, form->redactingToolsPage, 1);
    if (timeline != nullptr)
        toolsFrame->setTimeline(timeline);
    if (playback != nullptr)
        toolsFrame->setPlayback(playback);
    if (sceneHelper != nullptr)
        toolsFrame->setSceneHelper(sceneHelper);
    return toolsFrame;
}

// Leaves the new widget without a parent, because init() may need its recording long before the
// page opens; gotoVoiceOverPage() places it.
VoiceOverWidget* WorkspaceWidget::voiceOver()
{
    if (voiceOverWidget != nullptr)
        return voiceOverWidget;
    voiceOverWidget = named(new VoiceOverWidget, "voiceOverWidget");
    if (playback != nullptr)
        voiceOverWidget->setPlayback(playback);
    if (timeline != nullptr)
        voiceOverWidget->setTimeline(timeline);
    return voiceOverWidget;
}

void WorkspaceWidget::restorePage()
{
    // Clicking the button sends backRequested just as a user's click does; whoever handles that
    // signal chooses the next page.
    if (form->stack->currentIndex() == form->stack->indexOf(form->voiceOverPage))
        form->backButton->click();
}

QList<QAbstractButton*> WorkspaceWidget::actionButtons() const
{
    return {form->recordVideoButton, form->captureScreencastButton};
}

// A record whose target is already none is left alone: no request goes out.
template <class T>
void WorkspaceWidget::clearTarget()
{
    using Base = Preview::Details::ObjectViewBase<Preview::Object<T>>;
    if (Base::records.empty() || Base::records.begin()->first->target == nullptr)
        return;
    auto edit = Base::previewChange(nullptr);
    edit->target = nullptr;
}

// Each bit of clearedKinds clears the target of one kind. The transitions page passes 2 + 4 + 8 =
// 14, which leaves bit 1, its own kind, untouched. The indexes must match the order of the pages
// in the form's stack.
void WorkspaceWidget::openPage(int index, int clearedKinds)
{
    form->stack->setCurrentIndex(index);
    if (clearedKinds & TransitionKind)
        clearTarget<Transition::Object>();
    if (clearedKinds & TitleKind)
        clearTarget<Overlay::Preset>();
    if (clearedKinds & EffectKind)
        clearTarget<Effect::Object>();
    if (clearedKinds & ImportKind)
        clearTarget<Import::Object>();
}

// The add-media page clears the stock media preview too, though it shows that collection.
void WorkspaceWidget::gotoAddMediaPage()
{
    openPage(0, AllKinds);
    emit addMediaPageOpened();
}

void WorkspaceWidget::gotoTransitionsPage()
{
    // Built before the page is shown, so the page does not appear empty; the returned pointer is
    // not needed, since the member is set through the reference.
    collection(transitionCollection, form->transitionCollectionPage, "transitionCollection", *transitionStock);
    openPage(1, TitleKind | EffectKind | ImportKind);
    emit transitionsPageOpened();
}

void WorkspaceWidget::gotoTitlesPage()
{
    // The same order as for the transitions, with the title stock; the overlay preview stays, as
    // this page's collection shows it.
    collection(tileCollection, form->titleCollectionPage, "tileCollection", *titleStock);
    openPage(2, TransitionKind | EffectKind | ImportKind);
    emit titlesPageOpened();
}

void WorkspaceWidget::gotoVoiceOverPage()
{
    // The content may have been built by init() long ago, but this first opening gives it its
    // place; later ones find it there. Passing 0 leaves the previews of all four kinds as they
    // are.
    place(voiceOver(), form->voiceOverPage, 2);
    openPage(3, 0);
    emit voiceOverPageOpened();
}

void WorkspaceWidget::gotoEffectsPage()
{
    // Built on the first opening from the effect stock; the mask spares the effect preview.
    collection(effectsCollection, form->effectsCollectionPage, "effectsCollection", *effectStock);
    openPage(4, TransitionKind | TitleKind | ImportKind);
    emit effectsPageOpened();
}

void WorkspaceWidget::gotoToolsPage()
{
    // Built before the stack turns to the page. No collection is shown there, so the previews of
    // all kinds are cleared.
    tools();
    openPage(5, AllKinds);
    emit toolsPageOpened();
}

// tools() builds the frame if need be, so a panel can be chosen before the tools page was ever
// opened; it is then the one found there.
void WorkspaceWidget::gotoRotateSettings()
{
    tools()->showCasePanel(ToolsetWidget::RotateAndFlip);
}

void WorkspaceWidget::gotoColorCorrectionSettings()
{
    tools()->showCasePanel(ToolsetWidget::ColorControls);
}

void WorkspaceWidget::gotoCropSettings()
{
    tools()->showCasePanel(ToolsetWidget::Crop);
}

void WorkspaceWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        form->retranslateUi(this);
    QWidget::changeEvent(event);
}
