/*
 * Shows a row of link buttons, driven by a fixed table of services. The index into that table is
 * shared: the same number selects a service's button and its pictures, so the three must stay in
 * step. updateButtons looks up each link, creates a button when its link first appears, and
 * afterwards only shows or hides it. Pictures are stored per service whether or not a button
 * exists, and showPictures copies them onto the button once there is one.
 */
#include "SocialWidget.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/LinksManager.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// One service: its button's object name, its tooltip and the link key it opens (none for a
// service without a link here).
struct Service
{
    char const* button;
    char const* toolTip;
    char const* linkKey;
};

// The order here is the order of the buttons on screen. Each object name must match the one formed
// by the picture properties: "facebook" plus "Control" gives "facebookControl".
Service const services[] = {
    {"facebookControl", QT_TRANSLATE_NOOP("SocialWidget", "Facebook"), "FACEBOOK_URL_socialtab"},
    {"googlePlusControl", QT_TRANSLATE_NOOP("SocialWidget", "Google+"), "GOOGLE_PLUS_URL_socialtab"},
    {"homepageControl", QT_TRANSLATE_NOOP("SocialWidget", "Homepage"), "HOMEPAGE_URL_socialtab"},
    {"forumControl", QT_TRANSLATE_NOOP("SocialWidget", "Forum"), "FORUM_URL_socialtab"},
    {"odnoklassnikiControl", QT_TRANSLATE_NOOP("SocialWidget", "Odnoklassniki"), "ODNOKLASSNIKI_URL_socialtab"},
    {"vKontakteControl", QT_TRANSLATE_NOOP("SocialWidget", "VKontakte"), "VKONTAKTE_URL_socialtab"},
    {"youTubeControl", QT_TRANSLATE_NOOP("SocialWidget", "YouTube"), "YOU_TUBE_URL_socialtab"},
    {"appStoreControl", QT_TRANSLATE_NOOP("SocialWidget", "App Store"), nullptr},
};

// Gives an empty string for a service without a key and when the application or its links manager
// is absent. updateButtons treats an empty link as a button not to show.
QString linkOf(char const* key)
{
    if (key == nullptr)
        return {};
    auto* const application = Zanvel::App::Application::Instance();
    auto const links = application != nullptr ? application->GetLinksManager() : nullptr;
    return links ? links->GetUrl(QString::fromLatin1(key)) : QString();
}

} // namespace

SocialWidget::SocialWidget(QWidget* parent)
    : QWidget(parent)
    , buttons(std::size(services), nullptr)
    , pictures(std::size(services))
{
    // The stretch takes layout position 0 and pushes the buttons to the far end; addButton counts
    // on it being there.
    auto* const layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    updateButtons();
}

void SocialWidget::addButton(std::size_t service)
{
    auto* const button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(services[service].button));
    button->setAutoRaise(true);
    char const* const key = services[service].linkKey;
    // The key points to a string literal in the table, so the lambda can hold the bare pointer.
    // The link is looked up at the click, not stored when the button is made.
    connect(button, &QToolButton::clicked, this, [key] {
        if (auto const links = Zanvel::App::Application::Instance()->GetLinksManager())
            links->OpenLink(QString::fromLatin1(key));
    });
    // After the stretch and the buttons of the services before it.
    int const place = 1 + int(std::count_if(buttons.begin(), buttons.begin() + long(service),
                                            [](QToolButton const* made) { return made != nullptr; }));
    static_cast<QHBoxLayout*>(layout())->insertWidget(place, button);
    // Must come before the two calls below, which read the button from this vector and do nothing
    // while it is null.
    buttons[service] = button;
    retranslate(service);
    showPictures(service);
}

void SocialWidget::windowGoesFullscreen(bool isFullScreen)
{
    fullScreen = isFullScreen;
    updateButtons();
}

void SocialWidget::updateButtons()
{
    bool any = false;
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        bool const shown = !fullScreen && !linkOf(services[i].linkKey).isEmpty();
        if (shown && buttons[i] == nullptr)
            addButton(i);
        // A button is hidden, not deleted, when its link goes or the window enters full screen. A
        // new button also needs this call, since a child added to a visible widget stays hidden
        // until shown.
        if (buttons[i] != nullptr)
            buttons[i]->setVisible(shown);
        any = any || shown;
    }
    // With no button to show, the whole widget hides and takes no room in the layout around it.
    setVisible(any);
}

void SocialWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        retranslate(i);
}

// Looks the table's source text up in the current language. It runs when a button is made and
// again at each language change; services without a button are skipped.
void SocialWidget::retranslate(std::size_t service)
{
    QToolButton* const button = buttons[service];
    if (button == nullptr)
        return;
    QString const text = QApplication::translate("SocialWidget", services[service].toolTip);
    button->setToolTip(text);
    button->setAccessibleName(text);
}

std::size_t SocialWidget::serviceOf(char const* button)
{
    auto const found = std::find_if(std::begin(services), std::end(services),
                                    [button](Service const& service) { return std::strcmp(service.button, button) == 0; });
    return std::size_t(found - std::begin(services));
}

QPixmap SocialWidget::picture(char const* button, char const* state) const
{
    // An unknown name yields the table's size as index, which is one past the end and must be
    // caught before indexing.
    std::size_t const service = serviceOf(button);
    if (service == pictures.size())
        return {};
    // Any state other than "Normal" is taken as pressed.
    return std::strcmp(state, "Normal") == 0 ? pictures[service].normal : pictures[service].pressed;
}

void SocialWidget::setPicture(char const* button, char const* state, QPixmap const& pixmap)
{
    std::size_t const service = serviceOf(button);
    if (service == pictures.size())
        return;
    Pictures& kept = pictures[service];
    (std::strcmp(state, "Normal") == 0 ? kept.normal : kept.pressed) = pixmap;
    // A null pixmap clears the stored picture but keeps the last size. Setting a 32x32 normal
    // picture and then a 24x24 pressed one leaves an icon size of 24x24.
    if (!pixmap.isNull())
        kept.iconSize = pixmap.size();
    showPictures(service);
}

void SocialWidget::showPictures(std::size_t service)
{
    QToolButton* const control = buttons[service];
    if (control == nullptr)
        return;
    Pictures const& shown = pictures[service];
    control->setProperty("Normal", shown.normal);
    control->setProperty("Pressed", shown.pressed);
    QIcon icon;
    icon.addPixmap(shown.normal, QIcon::Normal);
    icon.addPixmap(shown.pressed, QIcon::Active);
    control->setIcon(icon);
    // A default QSize is -1 by -1 and so not valid; until a real picture has been set, the button
    // keeps its own icon size.
    if (shown.iconSize.isValid())
        control->setIconSize(shown.iconSize);
}
