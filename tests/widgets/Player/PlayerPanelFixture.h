#pragma once

#include "EditFixture.h"

#include "SceneHelper.h"
#include "Title/Preset.h"

#include <QColor>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QWidget>

class OverlayPresetEditor;
class PiPEditor;
class PlayerEditWidget;
class QComboBox;
class QGraphicsItem;

namespace PlayerPanelTest {

using namespace EditToolTest;

// The strip of player panels over a shown edit scene of 1280 x 720, as the main window has
// them, on a document of the real controllers with a video clip from 0 to 10 s below.
class PlayerPanelFixture : public EditFixture
{
protected:
    PlayerPanelFixture();
    ~PlayerPanelFixture() override;

    // A title clip with the preset on the title track, and the document offered.
    Clip const* offerWithTitle(Overlay::Preset const& preset, long long start = 0, long long duration = 4000);
    // A clip on the overlay track with a picture in picture, and the document offered.
    Clip const* offerWithOverlay(long long start = 0, long long duration = 4000);
    // Selects the clip and hands it to the strip as the window does, and lets the panel load.
    void open(Clip const* clip);
    // Presses the panel's "Apply", which ends the edit.
    void pressApply(QWidget* panel);

    OverlayPresetEditor* titlePanel() const;
    PiPEditor* overlayPanel() const;
    // A control of the panel by its object name.
    template <class Control>
    static Control* control(QObject const* panel, char const* name)
    {
        Control* const found = panel->findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Clicks, or double-clicks, the scene item in the view.
    void click(QGraphicsItem* item, QPointF at = {}) const;
    void doubleClick(QGraphicsItem* item, QPointF at = {}) const;
    // Drags the item's centre by the distance in scene pixels.
    void drag(QGraphicsItem* item, QPointF distance) const;
    // Chooses the entry of the combo box from its open list.
    static void choose(QComboBox* box, QString const& text);
    static void choose(QComboBox* box, int index);

    Document* content = nullptr;
    Clip const* background = nullptr;
    QGraphicsScene* scene = new QGraphicsScene(0, 0, 1280, 720);
    SceneHelper helper{scene, nullptr};
    QWidget window;
    PlayerEditWidget* strip = nullptr;
    QGraphicsView* view = nullptr;
};

// Opens the picker's dialog, takes the colour and accepts.
void pickColor(QWidget* picker, QColor const& color);

// The title as the composition draws it over a black frame of 1280 x 720, at the time within a
// clip of that length.
QImage drawnTitle(Overlay::Preset const& preset, int length, int time);

// A stock title preset by its provider, read from the source tree.
template <class Provider>
Overlay::Preset stockPreset()
{
    Provider provider;
    return *provider.preset();
}

} // namespace PlayerPanelTest
