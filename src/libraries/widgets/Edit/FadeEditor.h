#pragma once

#include "Edit/AbstractPropertyEditor.h"

#include "Timeline/ClipTiming.h"

#include <QList>

class QWidget;
class ZDoubleSlider;
class ZDoubleSpinBox;

// A fade of video and audio clips, and of the sound of selected video clips, in half seconds
// on a slider and a spin box that the editor keeps in step. The two fades differ only in the
// timing field they edit.
class FadeEditor : public AbstractPropertyEditor
{
    Q_OBJECT

public:
    using Field = long long Timeline::ClipTiming::*;

    FadeEditor(ZDoubleSlider* slider, ZDoubleSpinBox* spinBox, ClipAccess& access, QObject* parent, Field field);
    ~FadeEditor() override;

    void load() override;
    void apply() override;
    void reset() override;
    void setClips(ClipSet const& clips) override;
    bool validateCache() const override;

private:
    long long fadeOf(Timeline::Clip const* clip) const;

    ZDoubleSlider* slider;
    // The slider, then the spin box: both show whether the clips agree.
    QList<QWidget*> markedWidgets;
    Field const fade;
    long long cachedFade = 0;
};
