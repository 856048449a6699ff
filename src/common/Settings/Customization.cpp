/*
 * Reads the product's name and support address through the customization manager and converts them
 * to QString; the name is cached per locale, the rest is asked for on each call.
 */
#include "Settings/Customization.h"

#include "Settings/ApplicationManagers.h"

#include "Zanvel/Util/StringConversion.h"

#include <QMap>

#include <string>

QString Customization::applicationName()
{
    // Keyed by locale, so switching the language finds or adds another entry and never shows a
    // stale name.
    static QMap<std::string, QString> localizedNameCache;
    std::string const locale = Settings::Details::lookAndFeelManager()->GetCurrentLocale();
    auto const cached = localizedNameCache.constFind(locale);
    if (cached != localizedNameCache.constEnd())
        return cached.value();
    QString const name
        = Zanvel::Util::fromUtf8(Settings::Details::customizationManager()->GetLocalizedApplicationName());
    localizedNameCache.insert(locale, name);
    return name;
}

QString Customization::supportMailLink()
{
    return Zanvel::Util::fromUtf8(Settings::Details::customizationManager()->GetSupportMailLink());
}

QString Customization::supportMail()
{
    return supportMailLink().remove(QStringLiteral("mailto:"), Qt::CaseSensitive);
}

void Customization::apply(QWidget* widget)
{
    Settings::Details::customizationManager()->Apply(widget);
}
