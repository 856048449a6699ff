#include "Zanvel/Util/LambdaQt4.h"

namespace Zanvel {
namespace Util {

LambdaQt4::LambdaQt4(std::function<void()> function, QObject* parent)
    : QObject(parent)
    , function_(std::move(function))
{
}

void LambdaQt4::execute()
{
    function_();
}

} // namespace Util
} // namespace Zanvel
