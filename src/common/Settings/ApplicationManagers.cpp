/*
 * Fetches the application object and, through it, the customization and look-and-feel managers.
 * Each step is tested with glog's CHECK, which ends the program on failure, so callers use the
 * results without testing them.
 */
#include "Settings/ApplicationManagers.h"

#include <glog/logging.h>

namespace Settings {
namespace Details {

Zanvel::App::Application const& application()
{
    Zanvel::App::Application const* instance = Zanvel::App::Application::Instance();
    CHECK(instance) << "Settings and customization are reached through the application object";
    return *instance;
}

boost::shared_ptr<Zanvel::App::ICustomizationManager> customizationManager()
{
    // The shared pointer is returned as well, so the manager lives while the caller holds it.
    boost::shared_ptr<Zanvel::App::ICustomizationManager> manager = application().GetCustomizationManager();
    CHECK(manager) << "The application object has no customization";
    return manager;
}

boost::shared_ptr<Zanvel::App::ILookAndFeelManager> lookAndFeelManager()
{
    boost::shared_ptr<Zanvel::App::ILookAndFeelManager> manager = application().GetLookAndFeelManager();
    CHECK(manager) << "The application object has no look-and-feel";
    return manager;
}

} // namespace Details
} // namespace Settings
