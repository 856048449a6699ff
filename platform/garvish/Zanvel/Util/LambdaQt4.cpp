/*
 * Runs a stored function from a slot; in the one-shot case ran_ is set first, so a nested
 * execute() does nothing.
 */
#include "Zanvel/Util/LambdaQt4.h"

namespace Zanvel {
namespace Util {

LambdaQt4::LambdaQt4(std::function<void()> function, QObject* parent, Runs runs)
    : QObject(parent)
    , function_(std::move(function))
    , runs_(runs)
{
}

void LambdaQt4::execute()
{
    if (runs_ == Runs::Once) {
        if (ran_)
            return;
        ran_ = true;
        deleteLater();
    }
    function_();
}

} // namespace Util
} // namespace Zanvel
