/*
 * Checks that the social widget makes its buttons from the links the customization manager gives
 * and dresses them with the theme's pictures. A wrapper around the installed manager answers link
 * queries with nothing, so the widget starts out hidden and empty. Once the wrapped manager is put
 * back, a request to update brings the buttons, and a switch to fullscreen and back must hide and
 * show them without making new ones.
 */
#include "MainDialogsSupport.h"

#include "MainWindow/SocialWidget.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/ICustomizationManager.h"

#include <boost/make_shared.hpp>

#include <QImage>
#include <QLayout>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using MainDialogs::DialogTest;
using SocialWidgetTest = DialogTest;
using Zanvel::App::ICustomizationManager;

// The test's customization with no link at all, while it is installed.
class WithoutLinks : public ICustomizationManager
{
public:
    // Takes the manager that is installed at this moment, so it has to be made before it is
    // installed itself; otherwise it would forward to itself without end.
    WithoutLinks()
        : linked(Zanvel::App::Application::Instance()->GetCustomizationManager())
    {
    }

    std::string GetCompanyName() const override { return linked->GetCompanyName(); }
    std::string GetSettingsNamePrefix() const override { return linked->GetSettingsNamePrefix(); }
    std::string GetSettingsNameSuffix() const override { return linked->GetSettingsNameSuffix(); }
    std::string GetApplicationName() const override { return linked->GetApplicationName(); }
    std::string GetProductName() const override { return linked->GetProductName(); }
    std::string GetProjectExtension() const override { return linked->GetProjectExtension(); }
    std::string GetSharedSettingsName() const override { return linked->GetSharedSettingsName(); }
    std::string GetLocalizedApplicationName() const override { return linked->GetLocalizedApplicationName(); }
    std::string GetSupportMailLink() const override { return linked->GetSupportMailLink(); }
    std::string GetInstanceKey() const override { return linked->GetInstanceKey(); }
    // The one answer that is not forwarded: an empty address for any key, which the widget takes
    // as no link.
    std::string GetUrl(std::string const&) const override { return {}; }
    void Apply(QWidget* widget) const override { linked->Apply(widget); }
    void SetLocale(std::string const& locale) override { linked->SetLocale(locale); }

    // Gives the links back.
    void restore() const { Zanvel::App::Application::Instance()->SetCustomizationManager(linked); }

private:
    // Shared ownership keeps the manager alive while the application holds the wrapper in its
    // place.
    boost::shared_ptr<ICustomizationManager> const linked;
};

// The customization links every service but the app store, which has no link key: its button
// is never made, and the theme's pictures of the others are their icons.
TEST_F(SocialWidgetTest, ServicesWithALinkGetAButtonWithTheThemesPictures)
{
    // Made without links: its pictures come before any button, which the links bring later.
    auto const unlinked = boost::make_shared<WithoutLinks>();
    Zanvel::App::Application::Instance()->SetCustomizationManager(unlinked);
    QWidget window;
    auto* const layout = new QHBoxLayout(&window);
    auto* const socials = new SocialWidget;
    layout->addWidget(socials);
    window.show();
    // A child of a hidden window is never visible, so the window has to be on screen for the next
    // check to say anything about the widget.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(socials->isVisible());
    EXPECT_TRUE(socials->findChildren<QToolButton*>().isEmpty());
    // The links have to be back before the update, which asks for them again.
    unlinked->restore();
    socials->updateButtons();

    char const* const linked[] = {"facebookControl", "googlePlusControl", "homepageControl", "forumControl",
                                  "odnoklassnikiControl", "vKontakteControl", "youTubeControl"};
    QList<QToolButton*> const buttons = socials->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), int(std::size(linked)));
    EXPECT_EQ(socials->findChild<QToolButton*>(QStringLiteral("appStoreControl")), nullptr);
    for (int i = 0; i < buttons.size(); ++i)
    {
        QToolButton const* const button = buttons.at(i);
        EXPECT_EQ(button->objectName(), linked[i]) << "in the order of the services";
        // Position 0 of the layout belongs to something else, so the buttons start at 1.
        EXPECT_EQ(socials->layout()->indexOf(const_cast<QToolButton*>(button)), i + 1) << linked[i];
        EXPECT_TRUE(button->isVisible()) << linked[i];
        QPixmap const normal = button->property("Normal").value<QPixmap>();
        ASSERT_FALSE(normal.isNull()) << linked[i];
        // QImage compares the format too, so the theme's picture is brought to the premultiplied
        // format the icon gives back.
        EXPECT_EQ(button->icon().pixmap(normal.size()).toImage(), normal.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << linked[i];
        EXPECT_EQ(button->iconSize(), normal.size()) << linked[i];
        EXPECT_FALSE(button->toolTip().isEmpty()) << linked[i];
    }
    EXPECT_FALSE(socials->property("appStoreNormal").value<QPixmap>().isNull())
        << "the pictures of a service without a button are kept for it";

    socials->windowGoesFullscreen(true);
    EXPECT_FALSE(socials->isVisible());
    socials->windowGoesFullscreen(false);
    EXPECT_TRUE(socials->isVisible());
    EXPECT_EQ(socials->findChildren<QToolButton*>().size(), int(std::size(linked))) << "no button twice";
}

} // namespace
