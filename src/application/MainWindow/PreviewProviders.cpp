/*
 * Builds preview records over sample pictures and lets them drive what the main window's player
 * shows. The constructor only fills the record; registerPreview later sends it to the preview
 * controller, and from then on compositionChanged switches the player between the preview and the
 * project. The sent flag records that hand-over, and the destructor uses it to decide who frees
 * the sample files. The four concrete providers differ only in item type, pictures, duration and
 * the window method that shows them.
 */
#include "PreviewProviders.h"

#include "Media/File.h"
#include "Media/VideoTrack.h"
#include "Settings/Settings.h"
#include "Timeline/Clip.h"
#include "Types/String.h"

template <class T>
PreviewProvider<T>::PreviewProvider(MainWindow* owner, char const* agent, std::vector<std::string> const& pictures,
                                    long long duration, Show showPreview)
    : Message::Details::Agent(agent)
    , QObject(owner)
    , window(owner)
    , show(showPreview)
{
    for (std::string const& picture : pictures)
    {
        // Each file keeps a bare pointer to its path string. Holding the strings by unique_ptr
        // keeps their addresses fixed while the vector grows.
        paths.push_back(std::make_unique<Types::String>(QString::fromStdString(picture)));
        auto* const file = new Media::File;
        file->path = paths.back().get();
        record.files.push_back(file);
    }
    record.duration = duration;
}

template <class T>
void PreviewProvider<T>::registerPreview()
{
    // A record that is already observed is not sent a second time.
    if (this->previewIsObserved(&record))
        return;
    typename Message::View<Record>::SetterChain(*this, &record, false);
    sent = true;
}

template <class T>
PreviewProvider<T>::~PreviewProvider()
{
    // The preview's engine hands the sample files to the media controller, which frees them
    // once the engine lets them go; a window that went before its first paint never sent them.
    if (this->previewIsObserved(&record))
        this->doRemove(&record);
    // Deleting files that were sent would free them twice, since their new owner does that.
    if (!sent)
        for (Media::File const* file : record.files)
            delete file;
}

template <class T>
void PreviewProvider<T>::compositionChanged(Record const* preview, Composition::Object const* before)
{
    // The window pointer is null after forgetWindow, and late changes are then dropped.
    if (window == nullptr)
        return;
    // A new composition is shown even when it replaces another one. The project returns only when
    // a composition really went away; if there was none before and none now, the player is left
    // alone.
    if (preview->composition != nullptr)
        (window->*show)();
    else if (before != nullptr)
        window->showProjectComposition();
}

// The template's members are defined in this source file, so each item type in use needs its
// instantiation here; the header declares these four as extern.
template class PreviewProvider<Transition::Object>;
template class PreviewProvider<Overlay::Preset>;
template class PreviewProvider<Effect::Object>;
template class PreviewProvider<Import::Object>;

// Agent is a virtual base, so the most derived class constructs it and the initializer in
// PreviewProvider is skipped. That is why the name is given twice in each of these constructors.
MainWindow::TransitionPreviewProvider::TransitionPreviewProvider(MainWindow* window)
    : Message::Details::Agent("TransitionPreviewProvider")
    , PreviewProvider(window, "TransitionPreviewProvider",
                      {Settings::transitionPreviewImageAPath(), Settings::transitionPreviewImageBPath()}, 2000,
                      &MainWindow::showTransitionComposition)
{
}

MainWindow::OverlayPreviewProvider::OverlayPreviewProvider(MainWindow* window)
    : Message::Details::Agent("OverlayPreviewProvider")
    , PreviewProvider(window, "OverlayPreviewProvider", {Settings::titlePreviewImagePath()},
                      Timeline::Clip::DEFAULT_OVERLAY_CLIP_DURATION, &MainWindow::showOverlayComposition)
{
}

MainWindow::EffectPreviewProvider::EffectPreviewProvider(MainWindow* window)
    : Message::Details::Agent("EffectPreviewProvider")
    , PreviewProvider(window, "EffectPreviewProvider", {Settings::effectPreviewImagePath()}, 2000,
                      &MainWindow::showEffectComposition)
{
}

MainWindow::ImportPreviewProvider::ImportPreviewProvider(MainWindow* window)
    : Message::Details::Agent("ImportPreviewProvider")
    , PreviewProvider(window, "ImportPreviewProvider", {Settings::audioPreviewImagePath()}, 4000,
                      &MainWindow::showImportComposition)
{
}
