#pragma once

#include "Zanvel/App/ICustomizationManager.h"
#include "Zanvel/App/ILookAndFeelManager.h"
#include "Zanvel/App/ISettingsManager.h"
#include "Zanvel/App/LinksManager.h"
#include "Zanvel/URLKeys.h"

#include <QApplication>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <string>

namespace Zanvel {
namespace App {

// The application base. It holds the managers that the program sets up once at start-up:
// the customization, the primary settings store, an optional shared settings store and the
// look-and-feel; and it owns the links manager, which takes its addresses from the
// customization. It starts the program's own course once the window is up (Start) and
// relaunches the program after it has ended when a restart was confirmed (NeedToRestart).
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    // Starts the program again, with the arguments it was given, when a restart was confirmed.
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

    // Whether the entry should leave out Start(); nothing here sets it.
    bool IsStartSuppressed() const { return startSuppressed_; }
    // Starts the course of the running program: a moment later the automatic update check is
    // asked for, once.
    void Start();

    // A restart is needed: the program starts again once this copy has ended. An override
    // asks the user first and calls this when the user agrees and nothing is busy any more.
    virtual void NeedToRestart();
    bool IsRestartPending() const { return restartPending_; }

    // The program and its arguments that a restart starts: the executable of this copy with
    // the arguments it was given, run directly, without a shell.
    QString RestartProgram() const;
    QStringList RestartArguments() const;

signals:
    // The automatic update check may run now.
    void AutoUpdateCheckRequested();

private:
    std::string addressOf(std::string const& keyName) const;

    boost::shared_ptr<ICustomizationManager> customizationManager_;
    boost::shared_ptr<ISettingsManager> settingsManager_;
    boost::shared_ptr<ISettingsManager> sharedSettingsManager_;
    boost::shared_ptr<ILookAndFeelManager> lookAndFeelManager_;
    boost::shared_ptr<LinksManager> linksManager_;
    bool startSuppressed_ = false;
    bool startDone_ = false;
    bool restartPending_ = false;
    // Taken at construction, the arguments without those Qt handled itself.
    QString const program_;
    QStringList const arguments_;
};

} // namespace App
} // namespace Zanvel
