#pragma once

#include "Zanvel/App/Application.h"

#include <boost/shared_ptr.hpp>

// The managers that the application object holds, fetched anew at every call. They exist once
// the application object has configured itself; a call before that is a programming error and
// stops the program with a message.
namespace Settings {
namespace Details {

Zanvel::App::Application const& application();
boost::shared_ptr<Zanvel::App::ICustomizationManager> customizationManager();
boost::shared_ptr<Zanvel::App::ILookAndFeelManager> lookAndFeelManager();

} // namespace Details
} // namespace Settings
