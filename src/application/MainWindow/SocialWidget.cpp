#include "SocialWidget.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/LinksManager.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

namespace {

// One service: its button's object name, its tooltip and the link key it opens (none for a
// service without a link here).
struct Service
{
    char const* button;
    char const* toolTip;
    char const* linkKey;
};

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
{
    auto* const layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    for (Service const& service : services)
    {
        auto* const button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(service.button));
        button->setAutoRaise(true);
        char const* const key = service.linkKey;
        connect(button, &QToolButton::clicked, this, [key] {
            if (auto const links = Zanvel::App::Application::Instance()->GetLinksManager())
                links->OpenLink(QString::fromLatin1(key));
        });
        layout->addWidget(button);
        buttons.push_back(button);
    }
    retranslate();
    updateButtons();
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
        buttons[i]->setVisible(shown);
        any = any || shown;
    }
    setVisible(any);
}

void SocialWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void SocialWidget::retranslate()
{
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        QString const text = QApplication::translate("SocialWidget", services[i].toolTip);
        buttons[i]->setToolTip(text);
        buttons[i]->setAccessibleName(text);
    }
}

QPixmap SocialWidget::picture(char const* button, char const* state) const
{
    auto const* const control = findChild<QToolButton*>(QString::fromLatin1(button));
    return control != nullptr ? control->property(state).value<QPixmap>() : QPixmap();
}

void SocialWidget::setPicture(char const* button, char const* state, QPixmap const& pixmap)
{
    auto* const control = findChild<QToolButton*>(QString::fromLatin1(button));
    if (control == nullptr)
        return;
    control->setProperty(state, pixmap);
    QIcon icon;
    icon.addPixmap(control->property("Normal").value<QPixmap>(), QIcon::Normal);
    icon.addPixmap(control->property("Pressed").value<QPixmap>(), QIcon::Active);
    control->setIcon(icon);
    if (!pixmap.isNull())
        control->setIconSize(pixmap.size());
}
