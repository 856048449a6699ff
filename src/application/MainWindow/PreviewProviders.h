#pragma once

#include "MainWindow.h"

#include "Preview/View.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace Types {
class String;
} // namespace Types

// Gives a collection page of the workspace something to play: one preview record of items of
// type T over sample pictures, registered with the preview controller of T, whose engine offers
// the sample files to the media controller. While the record
// has a composition the window's player shows it; when it goes, the player shows the project.
// The window registers the record once it has first painted: reading the sample pictures
// brings in the media libraries, which the first picture of the window does without.
template <class T>
class PreviewProvider
    : public QObject
    , public Preview::View<T>
{
public:
    using Record = Preview::Object<T>;
    using Show = void (MainWindow::*)();

    PreviewProvider(MainWindow* window, char const* agent, std::vector<std::string> const& pictures,
                    long long duration, Show show);
    ~PreviewProvider() override;

    Record const* preview() const { return &record; }
    // Sends the record to the preview controller, once.
    void registerPreview();
    // The window is going: the preview's last changes reach it no more.
    void forgetWindow() { window = nullptr; }

protected:
    using Preview::View<T>::compositionChanged;
    void compositionChanged(Record const* preview, Composition::Object const* before) override;

private:
    MainWindow* window;
    Show show;
    Record record;
    std::vector<std::unique_ptr<Types::String>> paths;
    // Whether the record went to the preview controller, which then owns its sample files.
    bool sent = false;
};

namespace Transition {
class Object;
} // namespace Transition
namespace Overlay {
class Preset;
} // namespace Overlay
namespace Effect {
class Object;
} // namespace Effect
namespace Import {
class Object;
} // namespace Import

extern template class PreviewProvider<Transition::Object>;
extern template class PreviewProvider<Overlay::Preset>;
extern template class PreviewProvider<Effect::Object>;
extern template class PreviewProvider<Import::Object>;

// A 2000 ms preview over the two transition sample pictures.
class MainWindow::TransitionPreviewProvider : public PreviewProvider<Transition::Object>
{
public:
    explicit TransitionPreviewProvider(MainWindow* window);
};

// A title preview as long as a new title clip, over the title sample picture.
class MainWindow::OverlayPreviewProvider : public PreviewProvider<Overlay::Preset>
{
public:
    explicit OverlayPreviewProvider(MainWindow* window);
};

// A 2000 ms preview over the effect sample picture.
class MainWindow::EffectPreviewProvider : public PreviewProvider<Effect::Object>
{
public:
    explicit EffectPreviewProvider(MainWindow* window);
};

// A 4000 ms preview of a stock item over the sound sample picture.
class MainWindow::ImportPreviewProvider : public PreviewProvider<Import::Object>
{
public:
    explicit ImportPreviewProvider(MainWindow* window);
};
