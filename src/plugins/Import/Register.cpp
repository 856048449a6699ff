/*
 * Publishes the stock entries, then creates the monitor, which has no parent and is freed by its
 * own finalize().
 */
#include "Import/Register.h"

#include "Import/Registrator.h"
#include "Import/ResourceMonitor.h"

#include <QCoreApplication>

namespace Import {

void Register()
{
    Registrator::instance()->registerImports();
    auto* const monitor = new ResourceMonitor;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, monitor,
                     &ResourceMonitor::finalize);
}

} // namespace Import
