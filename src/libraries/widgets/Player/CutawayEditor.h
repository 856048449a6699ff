#pragma once

#include "Player/AbstractEffectEditor.h"

// The cutaway mode: the overlay clip covers the whole frame; there is nothing to set.
class CutawayEditor : public AbstractEffectEditor
{
    Q_OBJECT

public:
    explicit CutawayEditor(QObject* parent);

    void retranslate() override {}
    void load(Timeline::Clip const*, Effect::Object const*) override {}
    Effect::Object* store() override;
    void reset() override {}
    QWidget* topPage() const override { return nullptr; }
    QWidget* bottomPage() const override { return nullptr; }
};
