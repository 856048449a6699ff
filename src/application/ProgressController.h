#pragma once

#include "Progress/Details/ObjectViewBase.h"

#include <QMap>

class QWidget;

namespace Progress {

// Shows every progress record that any part of the program adds as a modal progress dialog
// over the window, keeps the dialog in step with the sender's changes, gives the user's Cancel
// back as the record's isCanceled, and closes the dialog when the sender removes the record.
// Each record has an engine of its own, which owns the record (and its dialog) from the add on;
// the controller deletes the engines still open when it goes. GUI thread only.
class Controller : protected Details::ObjectViewBase
{
public:
    class Engine;

    // The dialogs are children of `parent`, which may go before the controller.
    explicit Controller(QWidget* parent);
    ~Controller() override;

    Controller(Controller const&) = delete;
    Controller& operator=(Controller const&) = delete;

    // The progress records shown now.
    int engineCount() const;

protected:
    void addRequested(Progress::Object* record) override;

private:
    void engineEnded(Engine* engine);

    QWidget* const parentWidget;
    QMap<Progress::Object const*, Engine*> engines;
};

} // namespace Progress
