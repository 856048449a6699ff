#pragma once

#include "Zanvel/App/ICustomizationManager.h"
#include "Zanvel/App/ILookAndFeelManager.h"
#include "Zanvel/App/ISettingsManager.h"
#include "Zanvel/App/LinksManager.h"
#include "Zanvel/URLKeys.h"

#include <QApplication>

#include <boost/shared_ptr.hpp>

#include <string>

namespace Zanvel {
namespace App {

// The application base. It holds the managers that the program sets up once at start-up:
// the customization, the primary settings store, an optional shared settings store and the
// look-and-feel; and it owns the links manager, which takes its addresses from the
// customization.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    ~Application() override;

    // The running application base, or null when the Qt application is of another kind.
    static Application* Instance();

    void SetCustomizationManager(boost::shared_ptr<ICustomizationManager> manager);
    boost::shared_ptr<ICustomizationManager> GetCustomizationManager() const;

    void SetSettingsManager(boost::shared_ptr<ISettingsManager> manager);
    boost::shared_ptr<ISettingsManager> GetSettingsManager() const;

    // Null when the product has no shared store.
    void SetSharedSettingsManager(boost::shared_ptr<ISettingsManager> manager);
    boost::shared_ptr<ISettingsManager> GetSharedSettingsManager() const;

    void SetLookAndFeelManager(boost::shared_ptr<ILookAndFeelManager> manager);
    boost::shared_ptr<ILookAndFeelManager> GetLookAndFeelManager() const;

    boost::shared_ptr<LinksManager> GetLinksManager() const;
    // The UTF-8 address behind a link, empty when there is none.
    std::string GetUrl(URLKeys const& key) const;

    // The customization's application name, or the Qt application name without a customization.
    QString ApplicationName() const;

private:
    std::string addressOf(std::string const& keyName) const;

    boost::shared_ptr<ICustomizationManager> customizationManager_;
    boost::shared_ptr<ISettingsManager> settingsManager_;
    boost::shared_ptr<ISettingsManager> sharedSettingsManager_;
    boost::shared_ptr<ILookAndFeelManager> lookAndFeelManager_;
    boost::shared_ptr<LinksManager> linksManager_;
};

} // namespace App
} // namespace Zanvel
