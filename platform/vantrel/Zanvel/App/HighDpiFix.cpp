/*
 * Sets two application-wide Qt attributes; Qt reads the scaling one while the application object
 * is constructed.
 */
#include "Zanvel/App/HighDpiFix.h"

#include <QCoreApplication>

namespace Zanvel {
namespace App {

void HighDpiFix()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
}

} // namespace App
} // namespace Zanvel
