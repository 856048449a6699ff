/*
 * Turns apply and clear into a message about the current clip and shows on the panel what came of
 * it. Nothing here changes the clip; isApplied reads the outcome by comparing its file path with
 * the stabilized one. That call also refreshes the button and the label, while load and reset are
 * empty because the panel keeps no settings.
 */
#include "Edit/StabilizeControlEditor.h"

#include "ui_StabilizeControlPanel.h"

#include "Media/File.h"
#include "Timeline/Clip.h"
#include "Types/String.h"

namespace {

// The clip plays its stabilized copy; an empty path names none.
bool isStabilized(Timeline::Clip const* clip)
{
    // Each pointer is tested before it is read, and the paths are compared by content, not by
    // address.
    return clip->pathStabilized != nullptr && !clip->pathStabilized->isEmpty() && clip->file != nullptr && clip->file->path != nullptr
        && QString(*clip->pathStabilized) == QString(*clip->file->path);
}

} // namespace

StabilizeControlEditor::StabilizeControlEditor(QWidget* parent)
    : Message::Details::Agent("StabilizeControlEditor")
    , AbstractTimelineTool(parent)
    , form(std::make_unique<Ui::StabilizeControlPanel>())
{
    form->setupUi(this);
    connect(form->applyButton, &QPushButton::clicked, this, &StabilizeControlEditor::scheduleApply);
}

StabilizeControlEditor::~StabilizeControlEditor() = default;

void StabilizeControlEditor::retranslate()
{
    form->retranslateUi(this);
    // Called for its effect on the panel, since retranslateUi can put the form's own text back on
    // the label.
    isApplied();
}

bool StabilizeControlEditor::isApplied() const
{
    Timeline::Clip const* const clip = currentClip();
    bool const applied = clip != nullptr && isStabilized(clip);
    // Without a current clip the button is enabled too, but a click then sends nothing because
    // request() returns early.
    form->applyButton->setEnabled(!applied);
    form->label->setText(applied ? tr("Your video was stabilized")
                                 : tr("Stabilization will take some time.\n"
                                      "You will see a new icon on your video once it is stabilized."));
    return applied;
}

bool StabilizeControlEditor::canAccept(ClipSet const& clips) const
{
    if (!isOneClipOfDocument(clips))
        return false;
    Timeline::Clip const* const clip = *clips.begin();
    return clip->type == Timeline::Clip::VideoClip && !clip->unlimitedDuration && !clip->broken;
}

void StabilizeControlEditor::clear()
{
    request(false);
}

void StabilizeControlEditor::load()
{
}

void StabilizeControlEditor::apply()
{
    request(true);
}

void StabilizeControlEditor::reset()
{
}

void StabilizeControlEditor::request(bool stabilize)
{
    Timeline::Clip const* const clip = currentClip();
    if (clip == nullptr)
        return;
    Stabilization::ClipStabilizeRequest message;
    // The message names the clip by pointer, so target refers to the document's clip, not to a
    // copy.
    message.target = clip;
    message.stabilize = stabilize;
    publish(message);
}
