#include "SettingsFixture.h"

#include "Settings/Customization.h"

#include "Zanvel/URLKeys.h"

#include <QDesktopServices>
#include <QUrl>

#include <QWidget>

namespace {

using ::testing::Return;

class CustomizationTest : public SettingsFixture
{
};

TEST_F(CustomizationTest, SupportMailIsTheLinkWithoutMailto)
{
    struct Case
    {
        std::string link;
        QString mail;
    };
    // Each "mailto:" in lower case is removed, not just a leading one, which is why the cc address
    // in the second case loses its prefix too. The match is case-sensitive, so the upper-case link
    // stays whole.
    Case const cases[] = {
        { "mailto:help@example.org", "help@example.org" },
        { "mailto:help@example.org?cc=mailto:desk@example.org", "help@example.org?cc=desk@example.org" },
        { "help@example.org", "help@example.org" },
        { "MAILTO:help@example.org", "MAILTO:help@example.org" },
        { "", "" },
    };
    for (Case const& c : cases) {
        ON_CALL(*customization, GetSupportMailLink()).WillByDefault(Return(c.link));
        EXPECT_EQ(Customization::supportMailLink(), QString::fromStdString(c.link));
        EXPECT_EQ(Customization::supportMail(), c.mail) << c.link;
    }
}

// The cache lives for the whole run, so each test uses locales of its own.
TEST_F(CustomizationTest, ApplicationNameIsAskedOncePerLocale)
{
    // Two WillOnce actions allow exactly two calls, and a third would fail the test. The four
    // lookups below use two locales, so the repeated ones have to be served from the cache.
    EXPECT_CALL(*customization, GetLocalizedApplicationName())
        .WillOnce(Return("Pelorin"))
        .WillOnce(Return("Pelorin (Deutsch)"));

    lookAndFeel->locale = "xx_CACHE";
    EXPECT_EQ(Customization::applicationName(), "Pelorin");
    EXPECT_EQ(Customization::applicationName(), "Pelorin");
    lookAndFeel->locale = "yy_CACHE";
    EXPECT_EQ(Customization::applicationName(), "Pelorin (Deutsch)");
    // Going back to the first locale shows that the cache holds a name per locale and not just the
    // latest one.
    lookAndFeel->locale = "xx_CACHE";
    EXPECT_EQ(Customization::applicationName(), "Pelorin");
}

TEST_F(CustomizationTest, EmptyApplicationNameIsCachedLikeAnyOther)
{
    // One call is allowed for two lookups, so the cache must tell "stored but empty" from "not
    // stored". Treating an empty name as missing would ask a second time.
    EXPECT_CALL(*customization, GetLocalizedApplicationName()).WillOnce(Return(""));

    lookAndFeel->locale = "zz_EMPTY";
    EXPECT_EQ(Customization::applicationName(), "");
    EXPECT_EQ(Customization::applicationName(), "");
}

TEST_F(CustomizationTest, ApplyHandsTheWidgetToTheCustomization)
{
    QWidget widget;
    EXPECT_CALL(*customization, Apply(&widget));
    Customization::apply(&widget);
}

TEST(UrlKeysTest, EveryKeyHasItsNameInTheOrderOfTheEnumeration)
{
    std::vector<std::string> const expected {
        "VIDEOBLOCKS_URL_other_import", "AUDIOBLOCKS_URL_other_import", "GRAPHICSTOCK_URL_other_import",
        "HOW_TO_CREATE_SLIDESHOW_URL_newprojectdialog", "USER_GUIDE_URL_newprojectdialog",
        "INTELMEDIA_ENCODING_MORE_URL_settings", "FAQ_URL_menu", "HOMEPAGE_URL_menu",
        "HOMEPAGE_URL_menuabout", "HOMEPAGE_URL_socialtab", "DOWNLOAD_URL_checkupdatest", "HELP_URL_menu",
        "GET_LAME_URL", "LIVECHAT_URL_menu", "LIVECHAT_URL_other", "CONTACT_SUPPORT_menu",
        "GET_MORE_SOFTWARE_URL_menu", "CUSTOM_ABOUT_URL", "CUSTOM_ABOUT_CAPTION_URL",
        "THANK_FOR_INSTALL_URL", "THANK_FOR_REINSTALL_URL", "FORUM_URL_socialtab", "FORUM_URL_menu",
        "FACEBOOK_URL_socialtab", "FACEBOOK_URL_menu", "ODNOKLASSNIKI_URL_socialtab",
        "ODNOKLASSNIKI_URL_menu", "GOOGLE_PLUS_URL_socialtab", "GOOGLE_PLUS_URL_menu",
        "VKONTAKTE_URL_socialtab", "VKONTAKTE_URL_menu", "YOU_TUBE_URL_socialtab", "YOU_TUBE_URL_menu",
        "CHECK_FOR_UPDATES_URL", "CHANGELOG_URL", "REVIEW_FOR_APPSTORE_URL"
    };
    // Guards the list above itself: a name dropped from it by accident is noticed here, before the
    // comparison.
    ASSERT_EQ(expected.size(), 36u);

    std::vector<std::string> names;
    // Names are collected in the map's own order, so a misplaced entry fails the comparison as
    // well as a missing or misspelt one.
    for (auto const& entry : Zanvel::g_UrlKeysMap)
        names.push_back(entry.second);
    EXPECT_EQ(names, expected);
}

// Stands in for the desktop's browser, which QDesktopServices hands web addresses to.
class BrowserStandIn : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by its name, which is why the class needs Q_OBJECT and a slot,
    // and why the generated moc file is included at the end.
    void open(QUrl const& url) { opened.append(url); }
};

class LinksTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        QDesktopServices::setUrlHandler("http", &browser, "open");
        QDesktopServices::setUrlHandler("https", &browser, "open");
        // Catches the file and mail schemes too, so a link of that kind that did get opened would
        // show up in `opened` instead of starting a program on the desktop.
        QDesktopServices::setUrlHandler("file", &browser, "open");
        QDesktopServices::setUrlHandler("mailto", &browser, "open");
    }

    void TearDown() override
    {
        // Handlers are registered for the whole process and point at this fixture's browser, so
        // they must be removed before that member is destroyed.
        for (char const* scheme : { "http", "https", "file", "mailto" })
            QDesktopServices::unsetUrlHandler(scheme);
        SettingsFixture::TearDown();
    }

    // Sets a default answer for one key only, which puts no demand on how often the address is
    // asked for.
    void giveAddress(std::string const& keyName, std::string const& address)
    {
        ON_CALL(*customization, GetUrl(keyName)).WillByDefault(Return(address));
    }

    BrowserStandIn browser;
};

TEST_F(LinksTest, WebAddressesAreOpened)
{
    giveAddress("HELP_URL_menu", "https://help.example.org/pelorin");
    giveAddress("FORUM_URL_menu", "http://forum.example.org/");

    auto const links = application().GetLinksManager();
    // A link can be opened by its enumeration value or, as in the next check, by its name; both
    // have to reach the address stored under that name.
    EXPECT_TRUE(links->OpenLink(Zanvel::URLKeys::HELP_URL_menu));
    EXPECT_TRUE(links->OpenLink(QStringLiteral("FORUM_URL_menu")));

    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(browser.opened[0], QUrl("https://help.example.org/pelorin"));
    EXPECT_EQ(browser.opened[1], QUrl("http://forum.example.org/"));
    EXPECT_EQ(application().GetUrl(Zanvel::URLKeys::HELP_URL_menu), "https://help.example.org/pelorin");
}

TEST_F(LinksTest, LinksWithoutAWebAddressOpenNothing)
{
    // A local file, a mail link and a text without a scheme must be refused, though the first two
    // have handlers that would record them. HOMEPAGE_URL_menu is given no address, and NO_SUCH_KEY
    // is not in the list of names.
    giveAddress("FAQ_URL_menu", "file:///etc/passwd");
    giveAddress("CONTACT_SUPPORT_menu", "mailto:help@example.org");
    giveAddress("CHANGELOG_URL", "not an address");

    auto const links = application().GetLinksManager();
    EXPECT_FALSE(links->OpenLink(Zanvel::URLKeys::HOMEPAGE_URL_menu));
    EXPECT_FALSE(links->OpenLink(Zanvel::URLKeys::FAQ_URL_menu));
    EXPECT_FALSE(links->OpenLink(Zanvel::URLKeys::CONTACT_SUPPORT_menu));
    EXPECT_FALSE(links->OpenLink(Zanvel::URLKeys::CHANGELOG_URL));
    EXPECT_FALSE(links->OpenLink(QStringLiteral("NO_SUCH_KEY")));
    EXPECT_TRUE(browser.opened.isEmpty());
}

TEST_F(LinksTest, LinksOpenNothingWithoutACustomization)
{
    // The manager may be null. Links and addresses must then act as if nothing were configured,
    // giving false and an empty string.
    application().SetCustomizationManager(nullptr);

    EXPECT_FALSE(application().GetLinksManager()->OpenLink(Zanvel::URLKeys::HELP_URL_menu));
    EXPECT_EQ(application().GetUrl(Zanvel::URLKeys::HELP_URL_menu), "");
    EXPECT_TRUE(browser.opened.isEmpty());
}

} // namespace

#include "CustomizationTest.moc"
