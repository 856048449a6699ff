#pragma once

#include "StateTestSupport.h"

#include "Edit/ClipSet.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace EditToolTest {

using Timeline::Clip;
using Document = Timeline::Object;

// Plays the timeline's part in the clip selection: it lists the clips of a document as
// selectable and selects exactly the clips it is given.
class ClipPicker : public Selection::View<Clip>
{
public:
    ClipPicker();

    void select(Document const* document, ClipSet const& clips);

private:
    std::set<Clip const*> listed;
};

// The controllers of a running program (timeline, composition, effects, document state) on a
// document the test fills, the selection as the timeline would set it, and the requests of
// the document state.
class EditFixture : public StateTest::DocumentState
{
protected:
    EditFixture();
    ~EditFixture() override;

    // Selects exactly these clips of the document.
    void select(ClipSet const& clips);
    void selectNone();
    // Removes the clips from the document in one edit, as the toolbar's remove does.
    void removeClips(ClipSet const& clips);
    void undo();
    void redo();
    int undoSteps() const;
    // Lets an edit controller's deferred apply (100 ms) and the reloads after it run.
    static void waitForApply();

    // Gives the clip a name for the recorded calls and returns it.
    Clip const* named(Clip const* clip, std::string const& name);
    std::string nameOf(Clip const* clip) const;
    std::string namesOf(ClipSet const& clips) const;

    // A video clip on the video track with its sound linked on track 48, both from `start`.
    Clip const* videoWithSound(Document& content, long long start, long long duration, Clip const** sound = nullptr);

    Document const* document = nullptr;
    ClipPicker picker;
    StateTest::StateWatcher requests{"Requests"};

private:
    std::map<Clip const*, std::string> names;
};

// Owns the records that the program's controllers would own here (the play head, the
// playback, the project's video format) and changes them as those owners do.
template <class T>
class RecordOwner : public Message::View<T>
{
public:
    explicit RecordOwner(T* record)
        : Message::Details::Agent("RecordOwner")
    {
        this->doAdd(record, true);
    }

    template <class Edit>
    void change(T const* record, Edit edit)
    {
        typename Message::View<T>::SetterChain chain(*this, record);
        edit(*chain);
    }
};

// A tool on a shown window, following a document, as the tools page hosts it.
template <class Tool>
class ShownTool
{
public:
    explicit ShownTool(Document const* document)
        : tool(new Tool(&window))
    {
        auto* const layout = new QVBoxLayout(&window);
        layout->addWidget(tool);
        tool->agent().setTimeline(document);
        window.show();
        QApplication::processEvents();
    }

    Tool* operator->() const { return tool; }

    // A control of the tool's form by its object name.
    template <class Control>
    Control* control(char const* name) const
    {
        Control* const found = tool->template findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QWidget window;
    Tool* const tool;
};

// Types the text into a spin box or time edit as a user does: a click, all selected, the text,
// and Enter to end the typing.
void typeInto(QAbstractSpinBox* box, QString const& text);

// The kinds of the clip's effects, in order.
std::vector<unsigned> kindsOf(Clip const* clip);

} // namespace EditToolTest
