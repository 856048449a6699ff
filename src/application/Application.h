#pragma once

#include "Zanvel/App/Application.h"
#include "Zanvel/App/LookAndFeelManager.h"

#include <boost/shared_ptr.hpp>

// The program's application object. Before any model object exists it reads the customization,
// opens the settings stores, adds the localization domains and sets up the look-and-feel.
class Application : public Zanvel::App::Application
{
    Q_OBJECT

public:
    Application(int& argc, char** argv);

private:
    void configure(int& argc, char** argv);
    // The shared store when there is one, else the primary store: the home of locale and theme.
    boost::shared_ptr<Zanvel::App::ISettingsManager> lookAndFeelStore() const;

    boost::shared_ptr<Zanvel::App::LookAndFeelManager> lookAndFeelManager_;
};
