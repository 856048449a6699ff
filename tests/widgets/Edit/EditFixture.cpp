/*
 * Drives a document the way the running program would, so that the tool tests can select, edit,
 * undo and read results by clip name. Selections go through one picker that remembers which clips
 * it has listed. Undo and redo go out as requests, while the step count is read straight from the
 * document's undo stack. Tests set `document` before they select or edit.
 */
#include "EditFixture.h"

#include <QTest>

namespace EditToolTest {

ClipPicker::ClipPicker()
    : Message::Details::Agent("ClipPicker")
{
}

void ClipPicker::select(Document const* document, ClipSet const& clips)
{
    // Only clips not met before are announced, and before the selection changes, so a clip added
    // to the document later becomes selectable at the next call.
    std::vector<Clip const*> arriving;
    for (auto const& entry : document->clips)
    {
        if (listed.insert(entry.first).second)
            arriving.push_back(entry.first);
    }
    std::vector<Clip const*> none;
    observeChanges(arriving.begin(), arriving.end(), none.begin(), none.end());
    auto chain = change();
    // Dropping what is not wanted first makes the result exactly `clips`; an empty set clears the
    // selection.
    for (Clip const* clip : selection().selected)
    {
        if (clips.count(clip) == 0)
            chain.unselect(clip);
    }
    for (Clip const* clip : clips)
        chain.select(clip);
}

EditFixture::EditFixture() = default;

EditFixture::~EditFixture() = default;

void EditFixture::select(ClipSet const& clips)
{
    picker.select(document, clips);
}

void EditFixture::selectNone()
{
    picker.select(document, {});
}

void EditFixture::removeClips(ClipSet const& clips)
{
    EditTest::TimelineEdit edit(editor, document);
    for (Clip const* clip : clips)
        edit->removeClip(clip);
}

void EditFixture::undo()
{
    requests.undoRedo(document, StateTest::UndoRedo::Undo);
}

void EditFixture::redo()
{
    requests.undoRedo(document, StateTest::UndoRedo::Redo);
}

int EditFixture::undoSteps() const
{
    QUndoStack const* const stack = state->undoStack(document);
    // -1 means no stack, which differs from 0, a stack with nothing done.
    return stack != nullptr ? stack->index() : -1;
}

void EditFixture::waitForApply()
{
    // Outlasts the 100 ms apply delay by 40 ms.
    QTest::qWait(140);
    pumpAWhile();
}

Clip const* EditFixture::named(Clip const* clip, std::string const& name)
{
    names[clip] = name;
    return clip;
}

std::string EditFixture::nameOf(Clip const* clip) const
{
    auto const entry = names.find(clip);
    return entry != names.end() ? entry->second : "?";
}

std::string EditFixture::namesOf(ClipSet const& clips) const
{
    // Sorted by name, so the text does not depend on the order of the set; several unnamed clips
    // merge into one "?".
    std::set<std::string> sorted;
    for (Clip const* clip : clips)
        sorted.insert(nameOf(clip));
    std::string text;
    for (std::string const& name : sorted)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

Clip const* EditFixture::videoWithSound(Document& content, long long start, long long duration, Clip const** sound)
{
    Clip const* const picture = place(content, video(duration * 2), Timeline::VideoTrack, start, duration);
    Clip const* const audio = place(content, EditTest::TimelineEditing::sound(duration * 2), Timeline::VideoSoundTrack,
                                    start, duration);
    link(content, audio, picture);
    if (sound != nullptr)
        *sound = audio;
    return picture;
}

void typeInto(QAbstractSpinBox* box, QString const& text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

std::vector<unsigned> kindsOf(Clip const* clip)
{
    std::vector<unsigned> kinds;
    for (Effect::Object const* effect : clip->effects)
        kinds.push_back(effect->id);
    return kinds;
}

} // namespace EditToolTest
