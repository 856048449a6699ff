#include "Zanvel/App/Resources.h"

#include <QByteArray>

namespace Zanvel {
namespace App {

ioPath GetPathToResources()
{
    QByteArray const overridden = qgetenv("PELORIN_RESOURCES");
    if (!overridden.isEmpty())
        return ioPath(overridden.toStdString());
    return ioPath(PELORIN_INSTALLED_RESOURCES);
}

} // namespace App
} // namespace Zanvel
