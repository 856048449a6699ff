#include "Workspace/WorkspaceWidget.h"

#include "ui_WorkspaceWidget.h"

#include "Workspace/CollectionPageWidgets.h"
#include "Workspace/CollectionScenes.h"
#include "Workspace/ToolsetWidget.h"
#include "Workspace/VoiceOverWidget.h"

#include <QEvent>
#include <QGridLayout>

namespace {

// The stock media category of the user's own files, under which the add-media buttons show.
char const userFilesCategory[] = "user_files";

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
    , transitionCollection(named(new TransitionCollectionWidget, "transitionCollection"))
    , tileCollection(named(new TitleCollectionWidget, "tileCollection"))
    , voiceOverWidget(named(new VoiceOverWidget, "voiceOverWidget"))
    , effectsCollection(named(new EffectCollectionWidget, "effectsCollection"))
{
    form->setupUi(this);
    connect(form->addMediaButton, &QToolButton::clicked, this, &WorkspaceWidget::addFilesRequested);
    connect(form->addDirectoryButton, &QToolButton::clicked, this, &WorkspaceWidget::addDirectoryRequested);
    connect(form->stack, &QStackedWidget::currentChanged, this, &WorkspaceWidget::currentPageChanged);
    connect(form->backButton, &QToolButton::clicked, this, &WorkspaceWidget::backRequested);
    form->addMediaCollection->registerWidget(userFilesCategory, form->addMediaWidget);
}

WorkspaceWidget::~WorkspaceWidget()
{
    QWidget* const contents[] = {transitionCollection, tileCollection, voiceOverWidget, effectsCollection};
    for (QWidget* const content : contents)
    {
        if (content->parent() == nullptr)
            delete content;
    }
    delete form;
}

void WorkspaceWidget::init()
{
    voiceOverWidget->init();
}

template <class T, class Scene>
void WorkspaceWidget::handOver(Preview::Object<T> const* preview, Scene* scene)
{
    using Base = Preview::Details::ObjectViewBase<Preview::Object<T>>;
    if (!Base::records.empty())
    {
        Preview::Object<T> const* const shown = Base::records.begin()->first;
        Base::previewForget(shown);
        if (scene->previewIsObserved(shown))
            scene->previewForget(shown);
    }
    if (preview == nullptr)
        return;
    Base::previewObserve(preview);
    scene->previewObserve(preview);
}

void WorkspaceWidget::setTransitionPreview(Preview::Object<Transition::Object> const* preview)
{
    handOver(preview, transitionCollection->scene());
}

void WorkspaceWidget::setOverlayPreview(Preview::Object<Overlay::Preset> const* preview)
{
    handOver(preview, tileCollection->scene());
}

void WorkspaceWidget::setEffectPreview(Preview::Object<Effect::Object> const* preview)
{
    handOver(preview, effectsCollection->scene());
}

void WorkspaceWidget::setImportPreview(Preview::Object<Import::Object> const* preview)
{
    handOver(preview, form->addMediaCollection->scene());
}

void WorkspaceWidget::setPlayback(Playback::Object const* shown)
{
    playback = shown;
    voiceOverWidget->setPlayback(playback);
    if (toolsFrame != nullptr)
        toolsFrame->setPlayback(playback);
}

void WorkspaceWidget::setTimeline(Timeline::Object const* project)
{
    timeline = project;
    if (toolsFrame != nullptr)
        toolsFrame->setTimeline(timeline);
    voiceOverWidget->setTimeline(timeline);
}

void WorkspaceWidget::setSceneHelper(SceneHelper* helper)
{
    sceneHelper = helper;
    if (toolsFrame != nullptr)
        toolsFrame->setSceneHelper(sceneHelper);
}

void WorkspaceWidget::place(QWidget* content, QWidget* page, int columns)
{
    if (content->parent() == nullptr)
        static_cast<QGridLayout*>(page->layout())->addWidget(content, 1, 0, 1, columns);
}

ToolsetWidget* WorkspaceWidget::tools()
{
    if (toolsFrame != nullptr)
        return toolsFrame;
    toolsFrame = named(new ToolsetWidget, "toolsFrame");
    place(toolsFrame, form->redactingToolsPage, 1);
    if (timeline != nullptr)
        toolsFrame->setTimeline(timeline);
    if (playback != nullptr)
        toolsFrame->setPlayback(playback);
    if (sceneHelper != nullptr)
        toolsFrame->setSceneHelper(sceneHelper);
    return toolsFrame;
}

void WorkspaceWidget::restorePage()
{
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
    place(transitionCollection, form->transitionCollectionPage, 1);
    openPage(1, TitleKind | EffectKind | ImportKind);
    emit transitionsPageOpened();
}

void WorkspaceWidget::gotoTitlesPage()
{
    place(tileCollection, form->titleCollectionPage, 1);
    openPage(2, TransitionKind | EffectKind | ImportKind);
    emit titlesPageOpened();
}

void WorkspaceWidget::gotoVoiceOverPage()
{
    place(voiceOverWidget, form->voiceOverPage, 2);
    openPage(3, 0);
    emit voiceOverPageOpened();
}

void WorkspaceWidget::gotoEffectsPage()
{
    place(effectsCollection, form->effectsCollectionPage, 1);
    openPage(4, TransitionKind | TitleKind | ImportKind);
    emit effectsPageOpened();
}

void WorkspaceWidget::gotoToolsPage()
{
    tools();
    openPage(5, AllKinds);
    emit toolsPageOpened();
}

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
