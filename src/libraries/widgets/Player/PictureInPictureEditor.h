#pragma once

#include "Player/AbstractEffectEditor.h"

#include "Composition/SnapshotConsumer.h"

#include <QPointer>

#include <memory>

class PixmapItem;
class ResizeDecorator;

namespace Effect {
class PictureInPicture;
} // namespace Effect

namespace Ui {
class PictureInPictureTopPanel;
} // namespace Ui

// The picture-in-picture mode: the overlay clip's own picture is put on the player's edit scene
// where the effect places it, in corner handles, and the user moves and sizes it there. Its
// place is stored in fractions of the frame; "Keep proportions" keeps the picture's shape while
// it is resized. The top page is made without a parent; the panel that shows it owns it.
class PictureInPictureEditor
    : public AbstractEffectEditor
    , private Composition::SnapshotConsumer
{
    Q_OBJECT

public:
    PictureInPictureEditor(Zanvel::Util::ExclusiveClient* sceneClient, QObject* parent);
    ~PictureInPictureEditor() override;

    void retranslate() override;
    void load(Timeline::Clip const* clip, Effect::Object const* effect) override;
    Effect::Object* store() override;
    void reset() override;
    QWidget* topPage() const override;
    QWidget* bottomPage() const override { return nullptr; }

    // Whether the effect equals the one last loaded or stored; else it becomes that one.
    bool validateCache(Effect::PictureInPicture const* effect) const;
    // Takes the picture off the scene, keeping the cached effect and the scene.
    void resetScene();

    PixmapItem* pictureItem() const;

private:
    QPixmap clipPicture(Timeline::Clip const* clip, QSize size);
    void place(Effect::PictureInPicture const& effect, QPixmap const& picture, QSizeF frame);

    QPointer<QWidget> page;
    std::unique_ptr<Ui::PictureInPictureTopPanel> ui;
    mutable std::unique_ptr<Effect::PictureInPicture> cached;
    QPointer<PixmapItem> item;
    QPointer<ResizeDecorator> decorator;
};

// Equal fades and keep-aspect, and the place and size equal within a relative 1e-12.
bool isEqual(Effect::PictureInPicture const& a, Effect::PictureInPicture const& b);
