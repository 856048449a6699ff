#pragma once

#include "Player/AbstractPlayerPanel.h"

#include "Composition/SnapshotConsumer.h"

#include <QMap>

#include <memory>

class AbstractEffectEditor;
class QStackedWidget;

namespace Effect {
class Object;
} // namespace Effect

namespace Ui {
class PiPEditor;
} // namespace Ui

// The player panel that edits how a clip of the overlay track covers the picture below it: as
// a picture in picture placed with handles on the player, side by side on one half of the
// frame, or as a cutaway over the whole frame. One mode editor per mode shows its controls; an
// apply writes a new effect of the chosen mode, which takes the place of the clip's former one.
class PiPEditor
    : public AbstractPlayerPanel
    , private Composition::SnapshotConsumer
{
    Q_OBJECT

public:
    explicit PiPEditor(QWidget* parent);
    ~PiPEditor() override;

    bool canAccept(Timeline::Clip const* clip) const override;
    // The clip's first effect of one of the modes; null when there is none or no clip.
    Effect::Object const* getCurrentEffect() const;
    void retranslate();

    // The editors by the type id of their mode.
    QMap<int, AbstractEffectEditor*> const& modeEditors() const { return editors; }

public slots:
    void onModeChanged(int index);

protected:
    void load() override;
    void apply() override;
    void reset() override;
    void changeEvent(QEvent* event) override;

private:
    void addModeEditors();
    void connectForm();
    void answerBackground(Timeline::Clip const* clip, long long time);
    static void showPage(QStackedWidget* stack, QWidget* page);

    std::unique_ptr<Ui::PiPEditor> ui;
    QMap<int, AbstractEffectEditor*> editors;
    AbstractEffectEditor* currentEditor = nullptr;
};
