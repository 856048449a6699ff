#pragma once

#include "Edit/AbstractEditor.h"

class ClipAccess;

// A stage of an editor chain: it follows another editor's commands and passes each on at once;
// a subclass holds a command back or adds work before it passes it on.
class ChainedEditor : public AbstractEditor
{
    Q_OBJECT

public:
    ChainedEditor(AbstractEditor& source, ClipAccess& access);
    ~ChainedEditor() override;

protected:
    AbstractEditor& sourceEditor;
    ClipAccess& clipAccess;

private slots:
    virtual void onLoad();
    virtual void onApply();
    virtual void onReset();
};
