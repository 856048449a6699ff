#pragma once

#include "Timeline/Details/ClipViewBase.h"

#include <QPoint>
#include <QWidget>

#include <deque>

namespace Effect {
class Object;
} // namespace Effect

namespace Ui {
class EffectsEditor;
} // namespace Ui

// The popup that the timeline's effects mark opens: the clip's effects by name, and a button
// that removes the selected kinds from the clip. It deletes itself when it closes: after a
// removal, on a click outside it, or when its clip leaves the document.
class EffectsEditor
    : public QWidget
    , private Timeline::Details::ClipViewBase
{
    Q_OBJECT

public:
    // A popup over the effects, its top-left corner at the global position.
    static void showEditor(Timeline::Clip const* clip, std::deque<Effect::Object const*> const& effects,
                           QPoint position);

    EffectsEditor(Timeline::Clip const* clip, std::deque<Effect::Object const*> const& effects);
    ~EffectsEditor() override;

protected:
    void changeEvent(QEvent* event) override;
    using Timeline::Details::ClipViewBase::clipRemoved;
    void clipRemoved(Timeline::Clip const* clip) override;

private slots:
    void onSelectionChanged();
    void removeSelected();

private:
    void fillList();
    // The clip while it is still in its document; null once it left.
    Timeline::Clip const* editedClip() const;

    Ui::EffectsEditor* form;
    // What the list shows; removal works on the clip's current list.
    std::deque<Effect::Object const*> effects;
};
