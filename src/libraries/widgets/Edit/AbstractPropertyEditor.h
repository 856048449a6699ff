#pragma once

#include "Edit/ClipSet.h"

#include <QObject>

class ClipAccess;
class QStyle;
class QWidget;

namespace Timeline {
class Clip;
class ClipTiming;
class Object;
} // namespace Timeline

// One property of the general settings tool's clips, edited through one control. An editor
// keeps the part of the tool's clips whose property it edits (setClips), fills its control from
// the model (load), writes the control's value to them (apply) and puts the control back to its
// default, disabled (reset). It remembers the value it last showed or wrote, so that the reload
// that follows its own write leaves a control the user is still moving alone (validateCache).
// It asks for a deferred apply when the user changes its control. Clips that left the document
// since the editor took them are passed over, never looked up.
class AbstractPropertyEditor : public QObject
{
    Q_OBJECT

public:
    AbstractPropertyEditor(ClipAccess& access, QObject* parent);
    ~AbstractPropertyEditor() override;

    // The clips the editor took; some may have left the document since.
    ClipSet const& clips() const { return editedClips; }

    // Called only while the editor has clips, with its signals blocked.
    virtual void load() = 0;
    // Called only while the editor has clips, after it asked for an apply.
    virtual void apply() = 0;
    virtual void reset() = 0;
    virtual void setClips(ClipSet const& clips) = 0;
    // Whether the model still holds the value the editor last showed or wrote.
    virtual bool validateCache() const = 0;

signals:
    void scheduleApplyRequested();

protected:
    // The document the tool's agent observes; null when none.
    Timeline::Object const* document() const;
    // The clip's timing in the document; null for a clip it does not hold.
    Timeline::ClipTiming const* timingOf(Timeline::Clip const* clip) const;
    // The editor's clips that the document still holds.
    ClipSet liveClips() const;
    // The clips of the set the document holds that pass the test.
    template <class Test>
    ClipSet clipsOf(ClipSet const& set, Test test) const
    {
        ClipSet chosen;
        for (Timeline::Clip const* clip : set)
        {
            if (timingOf(clip) != nullptr && test(clip, *timingOf(clip)))
                chosen.insert(clip);
        }
        return chosen;
    }
    // The sound parts of the set's clips on the video and overlay tracks: for each, the first
    // clip in address order that is linked to it and lies on the video-sound track.
    ClipSet soundPartsOf(ClipSet const& set) const;
    // Marks the widget as showing a value all clips share ("normal") or not ("undefined"),
    // through the given style.
    static void markShared(QWidget* widget, QStyle* style, bool shared);

    ClipAccess& access;
    ClipSet editedClips;
};
