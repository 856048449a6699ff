/*
 * Starts and ends the program's shared services and routes project files and language changes. The
 * constructor brings up the media core, then configures settings, language and style, then builds
 * the actions; a failed core leaves its reason in startError_, which the entry checks before going
 * on. Project files from the command line are turned into file-open events, so they reach
 * openProjectRequested by the same path as those from the desktop. The locale lives in one
 * settings store, read at start and written again when the language changes.
 */
#include "Application.h"

#include "QuitSignal.h"
#include "RunningTasks.h"

#include "Codec/CodecPolicy.h"
#include "Settings/Settings.h"

#include "Zanvel/App/AlertBox.h"
#include "Zanvel/App/CustomizationManager.h"
#include "Zanvel/App/Resources.h"
#include "Zanvel/App/SettingsManager.h"
#include "Zanvel/App/StyleSheetFont.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Core/LocalizationManager.h"
#include "Zanvel/Ogl/OglManager.h"
#include "Zanvel/Util/StringConversion.h"

#include "MediaLibraries.h"

#include <QFileInfo>
#include <QFileOpenEvent>
#include <QThreadPool>

#include <boost/make_shared.hpp>

#include <glog/logging.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::string const customizationFileName = "FramewellCustom.ini";
std::string const settingsOrganisation = "Zanvel";
std::string const themeSettingName = "ThemeName";
std::string const appliedTheme = "Default";

std::string const localeKey = "locale";
std::string const themeKey = "theme";
std::string const unknownLocale = "unknown";

// Qt's own texts, those of the libraries with user texts, then the program's own module.
std::vector<std::string> const translationModules
    = { "qt", "vantrel", "dormek", "fendral", "garvish", "estrill", "Framewell", "wexmor", "farnow" };

} // namespace

Application::Application(int& argc, char** argv)
    : Zanvel::App::Application(argc, argv)
    , runningTasks_(std::make_unique<RunningTasks>())
{
    // Qt converts large pictures on its shared pool; its threads need not wait half a minute
    // for the next one.
    QThreadPool::globalInstance()->setExpiryTimeout(2000);
    // The order matters: this fills startError_, which is tested below, and configure() creates
    // the look-and-feel manager that initActions() hands to its handler.
    initializeCore();
    configure(argc, argv);
    initActions();
    // aboutToQuit is emitted as the event loop ends, so the wait for busy controllers runs while
    // the application object and its core still exist.
    connect(this, &QCoreApplication::aboutToQuit, this, &Application::waitForSenders);
    quitSignal_ = std::make_unique<QuitSignal>();
    connect(quitSignal_.get(), &QuitSignal::received, this, &Application::quitOnSignal);
    // Only the codec policy depends on a started core here; the settings, language and style are
    // set up either way and are in place when reportStartFailure() shows its box.
    if (startError_.isEmpty())
        CodecPolicy::load();
}

Application::~Application()
{
    deinitializeCore();
}

bool Application::loadMediaLibraries()
{
    std::string const& error = MediaLibraries::load();
    if (error.empty())
        return true;
    startError_ = Zanvel::Util::fromUtf8(error);
    reportStartFailure();
    return false;
}

QString Application::startError() const
{
    return startError_;
}

void Application::reportStartFailure() const
{
    LOG(ERROR) << "The program cannot start: " << Zanvel::Util::toUtf8(startError_);
    Zanvel::App::AlertBox box(Zanvel::App::AlertBox::LEVEL_WARNING, tr("%1 cannot start").arg(ApplicationName()),
                              tr("The media core did not start:\n%1").arg(startError_), QMessageBox::Ok, nullptr,
                              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // The error text is shown literally, so characters such as < in it are not taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.Exec();
}

void Application::initializeCore()
{
    // Brings the OpenGL manager up before the core.
    Zanvel::Ogl::OglManager::GetInstance().GetVersion();
    Zanvel::ioPath const locales = Zanvel::App::GetPathToResources() / Zanvel::App::ILookAndFeelManager::ROOT
                                 / Zanvel::App::ILookAndFeelManager::LOCALES;
    Zanvel::Core::CoreManager* const core = Zanvel::Core::CoreManager::Instance();
    core->Initialize({}, locales, Zanvel::Core::PluginManager());
    // Blocks until the core has started or failed. An empty text means success, and the rest of
    // the class tests startError_ for that.
    startError_ = Zanvel::Util::fromUtf8(core->WaitUntilInitialized());
}

void Application::deinitializeCore()
{
    if (startError_.isEmpty())
    {
        std::string const error = Zanvel::Core::CoreManager::Instance()->Uninitialize();
        if (!error.empty())
            LOG(ERROR) << "The media core did not end: " << error;
    }
    // Comes last, the reverse of initializeCore(), and also runs when the core did not start.
    Zanvel::Ogl::OglManager::GetInstance().Deinitialize();
}

// Each step needs the one before: the customization names the settings stores, a store holds the
// locale, and the look-and-feel manager applies it before the style sheet can be read.
void Application::configure(int&, char**)
{
    auto const customization = boost::make_shared<Zanvel::App::CustomizationManager>(customizationFileName);
    SetCustomizationManager(customization);

    SetSettingsManager(boost::make_shared<Zanvel::App::SettingsManager>(
        customization->GetSettingsNamePrefix() + customization->GetSettingsNameSuffix(), settingsOrganisation));
    std::string const sharedName = customization->GetSharedSettingsName();
    if (!sharedName.empty())
        SetSharedSettingsManager(boost::make_shared<Zanvel::App::SettingsManager>(sharedName, settingsOrganisation));

    Zanvel::Core::LocalizationManager& localization = Zanvel::Core::GetLocalizationManager();
    for (std::string const& domain :
         {Zanvel::Core::CoreManager::MESSAGE_DOMAIN, std::string("languages"), std::string("editorPresets"),
          std::string("editorModel")})
        localization.AddDomain(domain);

    lookAndFeelManager_ = boost::make_shared<Zanvel::App::LookAndFeelManager>(
        Zanvel::App::GetPathToResources(), themeSettingName, translationModules);
    // Has to follow the set-up of both stores: asked earlier, it would miss the shared store and
    // fall back to the primary one.
    boost::shared_ptr<Zanvel::App::ISettingsManager> const store = lookAndFeelStore();
    // The locale comes from the store, but the theme does not: appliedTheme is used whatever the
    // store holds, and is written back below.
    lookAndFeelManager_->Apply(store->GetString(localeKey, unknownLocale), appliedTheme);
    SetLookAndFeelManager(lookAndFeelManager_);

    // The locale in force is read back instead of reusing the stored one, which is "unknown" when
    // nothing has been saved yet.
    std::string const currentLocale = lookAndFeelManager_->GetCurrentLocale();
    customization->SetLocale(currentLocale);
    store->SetString(themeKey, appliedTheme);
    store->SetString(localeKey, currentLocale);

    QString const styleSheet = lookAndFeelManager_->GetStyleSheet();
    // The application's font is the one the sheet gives every widget: the widgets built before
    // the sheet applies lay out their first text in it, and take no font that the sheet replaces.
    if (std::optional<QFont> const widgetFont = Zanvel::App::styleSheetWidgetFont(styleSheet))
        setFont(*widgetFont);
    setStyleSheet(styleSheet);
}

boost::shared_ptr<Zanvel::App::ISettingsManager> Application::lookAndFeelStore() const
{
    boost::shared_ptr<Zanvel::App::ISettingsManager> shared = GetSharedSettingsManager();
    return shared ? shared : GetSettingsManager();
}

void Application::parseCommandLine(QStringList arguments)
{
    QString const extension = Settings::projectFileExtension();
    for (QString const& argument : qAsConst(arguments))
    {
        QFileInfo const file(argument);
        // Without the check for an empty extension, a file with no suffix would match it. The
        // comparison is case-sensitive and looks only at the part after the last dot.
        if (extension.isEmpty() || file.suffix() != extension || !file.isFile())
            continue;
        LOG(INFO) << "Opening the project named on the command line";
        QFileOpenEvent open(file.absoluteFilePath());
        // sendEvent delivers before it returns, so the event can live on the stack; event() then
        // emits openProjectRequested. Only the first matching argument is opened.
        sendEvent(this, &open);
        return;
    }
}

bool Application::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen)
    {
        QString const file = static_cast<QFileOpenEvent*>(event)->file();
        QString const extension = Settings::projectFileExtension();
        // Only the suffix is tested here, not whether the file exists, so a receiver of the signal
        // has to cope with a path that cannot be opened.
        if (!extension.isEmpty() && QFileInfo(file).suffix() == extension)
            emit openProjectRequested(file);
    }
    return Zanvel::App::Application::event(event);
}

// Writes the same key in the same store that configure() reads, which is how the language carries
// over to the next start.
void Application::handleLocaleChanged(std::string locale)
{
    GetCustomizationManager()->SetLocale(locale);
    lookAndFeelStore()->SetString(localeKey, locale);
}
