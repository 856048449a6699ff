/*
 * Reduces progress record changes to one event, raised only when the cancel flag goes from false
 * to true.
 */
#include "Progress/View.h"

namespace Progress {

void View::canceled(Progress::Object const*)
{
}

void View::progressChanged(Progress::Object const* object, Progress::Object const* old,
                           Progress::Object const* now)
{
    if (!old->isCanceled && now->isCanceled)
        canceled(object);
}

} // namespace Progress
