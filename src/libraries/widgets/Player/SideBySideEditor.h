#pragma once

#include "Player/AbstractEffectEditor.h"

#include <QPointer>

#include <memory>

namespace Effect {
class SideBySide;
} // namespace Effect

namespace Ui {
class SideBySidePanel;
} // namespace Ui

// The side-by-side mode: four buttons choose the half of the frame that the overlay clip fills.
// The page is made without a parent; the panel that shows it owns it.
class SideBySideEditor : public AbstractEffectEditor
{
    Q_OBJECT

public:
    explicit SideBySideEditor(QObject* parent);
    ~SideBySideEditor() override;

    void retranslate() override {}
    void load(Timeline::Clip const* clip, Effect::Object const* effect) override;
    Effect::Object* store() override;
    void reset() override;
    QWidget* topPage() const override;
    QWidget* bottomPage() const override { return nullptr; }

    // Whether the effect has the side last stored.
    bool validateCache(Effect::SideBySide const* effect) const;

private:
    QPointer<QWidget> page;
    std::unique_ptr<Ui::SideBySidePanel> ui;
    int cachedMode = -1;
};
