/*
 * Switches the application's language and theme at run time. Apply resolves the locale, replaces
 * the installed translators, reads the style sheet and then publishes the theme name as an
 * application property. The getters return what the last Apply left, but the list of available
 * locales is read from the disk at each call.
 */
#include "Zanvel/App/LookAndFeelManager.h"

#include "Zanvel/Util/StringConversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>

#include <set>
#include <utility>

namespace Zanvel {
namespace App {

namespace {

std::string resolvedLocale(std::string const& localeName)
{
    if (localeName.empty() || localeName == ILookAndFeelManager::localeUnknown)
        return Util::toUtf8(QLocale::system().name());
    return localeName;
}

QString folderText(ioPath const& folder)
{
    return Util::fromUtf8(folder.utf8string());
}

} // namespace

LookAndFeelManager::LookAndFeelManager(
    ioPath const& resources, std::string themeSettingName, std::vector<std::string> modules)
    : resources_(resources)
    , themeSettingName_(std::move(themeSettingName))
    , modules_(std::move(modules))
{
}

void LookAndFeelManager::Apply(std::string const& localeName, std::string const& themeName)
{
    // Must come before installTranslations, which builds its file names from currentLocale_.
    currentLocale_ = resolvedLocale(localeName);
    installTranslations();
    styleSheet_ = readStyleSheet(themeName);
    if (QCoreApplication* application = QCoreApplication::instance())
        application->setProperty(themeSettingName_.c_str(), Util::fromUtf8(themeName));
}

std::string LookAndFeelManager::GetCurrentLocale() const
{
    return currentLocale_;
}

std::vector<std::string> LookAndFeelManager::GetAvailableLocales() const
{
    // The set sorts the locales and drops duplicates, as several modules may have a file for the
    // same one.
    std::set<std::string> locales = {English};
    QDir const folder(folderText(resources_ / ROOT / LOCALES));
    for (std::string const& module : modules_)
    {
        if (module == "qt")
            continue;
        QString const prefix = Util::fromUtf8(module + "_");
        // With module "app", "app_de_DE.qm" loses the prefix "app_" and then the three characters
        // of ".qm", leaving "de_DE".
        for (QString const& file : folder.entryList({prefix + "*.qm"}, QDir::Files))
            locales.insert(Util::toUtf8(file.mid(prefix.size()).chopped(3)));
    }
    return std::vector<std::string>(locales.begin(), locales.end());
}

QString LookAndFeelManager::GetStyleSheet() const
{
    return styleSheet_;
}

void LookAndFeelManager::installTranslations()
{
    // Destroying a QTranslator also removes it from the application, so the previous language is
    // gone before the new one is loaded.
    translators_.clear();
    QString const qtFolder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    QString const ownFolder = folderText(resources_ / ROOT / LOCALES);
    for (std::string const& module : modules_) {
        auto translator = std::make_unique<QTranslator>();
        QString const fileName = Util::fromUtf8(module + "_" + currentLocale_);
        // QTranslator::load also tries shorter names, cutting at "_" and ".": without
        // "app_de_AT.qm" it can still find "app_de.qm".
        if (!translator->load(fileName, module == "qt" ? qtFolder : ownFolder))
            continue;
        QCoreApplication::installTranslator(translator.get());
        // The application keeps only a plain pointer, so the translator must stay owned here;
        // moving the unique_ptr leaves its address unchanged.
        translators_.push_back(std::move(translator));
    }
}

QString LookAndFeelManager::readStyleSheet(std::string const& themeName) const
{
    QString const name = Util::fromUtf8(themeName);
    QString const paths[] = {
        folderText(resources_ / ROOT / THEMES / ioPath(themeName + ".qss")),
        QStringLiteral(":/themes/%1/%1.qss").arg(name),
    };
    // The file on disk comes first, so it can replace a compiled-in theme of the same name.
    for (QString const& path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QString::fromUtf8(file.readAll());
    }
    return QString();
}

} // namespace App
} // namespace Zanvel
