/*
 * Rebuilds a tagged menu as an exclusive list of languages and reacts to a choice. Each entry
 * carries its locale string as data, which chooseLocale() reads back when the group is triggered.
 * Both methods use checkedLocale(), so the check mark and the test for a real change agree on
 * which entry is current.
 */
#include "Zanvel/App/LookAndFeelActionHandler.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/Util/StringConversion.h"

#include <QAction>
#include <QActionGroup>
#include <QLocale>
#include <QMenu>

#include <utility>

namespace Zanvel {
namespace App {

namespace {

QLatin1String const localeMenu("locale");

// The language's own name for itself, as a menu shows it.
QString languageName(std::string const& locale)
{
    QString const name = QLocale(Util::fromUtf8(locale)).nativeLanguageName();
    // Some languages write their name in lower case: "français" becomes "Français". A locale
    // without a native name is shown by its code.
    return name.isEmpty() ? Util::fromUtf8(locale) : name.left(1).toUpper() + name.mid(1);
}

// The locale whose entry is checked: the current one, else the first of the same language.
std::string checkedLocale(std::vector<std::string> const& locales, std::string const& current)
{
    for (std::string const& locale : locales)
    {
        if (locale == current)
            return locale;
    }
    // With "de" and "en_US" available and "de_AT" current, there is no exact match and "de" is
    // checked. If no language matches either, the result is empty and no entry is checked.
    QLocale::Language const language = QLocale(Util::fromUtf8(current)).language();
    for (std::string const& locale : locales)
    {
        if (QLocale(Util::fromUtf8(locale)).language() == language)
            return locale;
    }
    return std::string();
}

} // namespace

LookAndFeelActionHandler::LookAndFeelActionHandler(boost::shared_ptr<ILookAndFeelManager> lookAndFeel, QObject* parent)
    : AbstractActionHandler(parent)
    , m_lookAndFeel(std::move(lookAndFeel))
{
    AddTag(QString::fromLatin1(lafMenuTag));
}

void LookAndFeelActionHandler::setMoreLanguagesAvailable(bool available)
{
    m_moreLanguages = available;
}

void LookAndFeelActionHandler::handleMenu(QMenu* menu)
{
    if (menu->property(lafMenuTag).toString() != localeMenu || !m_lookAndFeel)
        return;
    menu->clear();
    // The group of an earlier fill is a child of the menu, which clear() does not remove; without
    // this, groups would pile up.
    for (QActionGroup* group : menu->findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly))
        delete group;
    auto* const group = new QActionGroup(menu);
    group->setExclusive(true);
    std::vector<std::string> const locales = m_lookAndFeel->GetAvailableLocales();
    std::string const checked = checkedLocale(locales, m_lookAndFeel->GetCurrentLocale());
    for (std::string const& locale : locales)
    {
        QAction* const action = menu->addAction(languageName(locale));
        action->setCheckable(true);
        action->setChecked(locale == checked);
        action->setData(Util::fromUtf8(locale));
        group->addAction(action);
    }
    // The connection ends with its group, so refilling the menu does not make one choice arrive
    // twice.
    connect(group, &QActionGroup::triggered, this, &LookAndFeelActionHandler::chooseLocale);
}

void LookAndFeelActionHandler::chooseLocale(QAction* action)
{
    std::string const locale = Util::toUtf8(action->data().toString());
    if (!m_lookAndFeel || locale == checkedLocale(m_lookAndFeel->GetAvailableLocales(), m_lookAndFeel->GetCurrentLocale()))
        return;
    // Directly connected listeners finish before the restart is asked for.
    emit localeChanged(locale);
    if (Application* const application = Application::Instance())
        application->NeedToRestart();
}

} // namespace App
} // namespace Zanvel
