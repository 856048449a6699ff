/*
 * Keeps one engine per progress record, keyed by the record's address, from the add until the
 * engine ends itself or the controller goes.
 */
#include "ProgressController.h"

#include "ProgressControllerEngine.h"

#include <utility>

namespace Progress {

Controller::Controller(QWidget* parent)
    : Message::Details::Agent("Progress::Controller")
    , parentWidget(parent)
{
    owner.adder.subscribe(nullptr);
}

Controller::~Controller()
{
    owner.adder.unsubscribe(nullptr);
    // The map is already empty while the engines are deleted, so it never holds a deleted one.
    qDeleteAll(std::exchange(engines, {}));
}

int Controller::engineCount() const
{
    return engines.size();
}

void Controller::addRequested(Progress::Object* record)
{
    if (engines.contains(record))
        return;
    engines.insert(record, new Engine(*this, record));
}

void Controller::engineEnded(Engine* engine)
{
    // Only unlinks the engine: it deletes itself right afterwards.
    for (auto entry = engines.begin(); entry != engines.end(); ++entry)
    {
        if (entry.value() == engine)
        {
            engines.erase(entry);
            return;
        }
    }
}

} // namespace Progress
