#pragma once

#include <QPixmap>
#include <QSize>
#include <QWidget>

#include <cstddef>
#include <vector>

class QToolButton;

// The buttons of the maker's social services beside the main window's edit panel: one plain
// tool button per service, made when the customization first gives its link and shown only
// while it does; a click opens the link. The theme sets each service's pictures through the
// properties below, also for a service without a button yet; a button carries them as the
// dynamic properties "Normal" and "Pressed", and the normal one is its icon.
class SocialWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap facebookNormal READ getfacebookNormal WRITE setfacebookNormal)
    Q_PROPERTY(QPixmap facebookPressed READ getfacebookPressed WRITE setfacebookPressed)
    Q_PROPERTY(QPixmap googlePlusNormal READ getgooglePlusNormal WRITE setgooglePlusNormal)
    Q_PROPERTY(QPixmap googlePlusPressed READ getgooglePlusPressed WRITE setgooglePlusPressed)
    Q_PROPERTY(QPixmap homepageNormal READ gethomepageNormal WRITE sethomepageNormal)
    Q_PROPERTY(QPixmap homepagePressed READ gethomepagePressed WRITE sethomepagePressed)
    Q_PROPERTY(QPixmap forumNormal READ getforumNormal WRITE setforumNormal)
    Q_PROPERTY(QPixmap forumPressed READ getforumPressed WRITE setforumPressed)
    Q_PROPERTY(QPixmap odnoklassnikiNormal READ getodnoklassnikiNormal WRITE setodnoklassnikiNormal)
    Q_PROPERTY(QPixmap odnoklassnikiPressed READ getodnoklassnikiPressed WRITE setodnoklassnikiPressed)
    Q_PROPERTY(QPixmap vKontakteNormal READ getvKontakteNormal WRITE setvKontakteNormal)
    Q_PROPERTY(QPixmap vKontaktePressed READ getvKontaktePressed WRITE setvKontaktePressed)
    Q_PROPERTY(QPixmap youTubeNormal READ getyouTubeNormal WRITE setyouTubeNormal)
    Q_PROPERTY(QPixmap youTubePressed READ getyouTubePressed WRITE setyouTubePressed)
    Q_PROPERTY(QPixmap appStoreNormal READ getappStoreNormal WRITE setappStoreNormal)
    Q_PROPERTY(QPixmap appStorePressed READ getappStorePressed WRITE setappStorePressed)

public:
    explicit SocialWidget(QWidget* parent = nullptr);

    // Hides the buttons while the window is in full screen.
    void windowGoesFullscreen(bool fullScreen);
    // Shows the buttons whose link the customization gives now, hides the others.
    void updateButtons();

#define SOCIAL_PICTURE(button, state)                                                     \
    QPixmap get##button##state() const { return picture(#button "Control", #state); }   \
    void set##button##state(QPixmap const& pixmap) { setPicture(#button "Control", #state, pixmap); }
    SOCIAL_PICTURE(facebook, Normal)
    SOCIAL_PICTURE(facebook, Pressed)
    SOCIAL_PICTURE(googlePlus, Normal)
    SOCIAL_PICTURE(googlePlus, Pressed)
    SOCIAL_PICTURE(homepage, Normal)
    SOCIAL_PICTURE(homepage, Pressed)
    SOCIAL_PICTURE(forum, Normal)
    SOCIAL_PICTURE(forum, Pressed)
    SOCIAL_PICTURE(odnoklassniki, Normal)
    SOCIAL_PICTURE(odnoklassniki, Pressed)
    SOCIAL_PICTURE(vKontakte, Normal)
    SOCIAL_PICTURE(vKontakte, Pressed)
    SOCIAL_PICTURE(youTube, Normal)
    SOCIAL_PICTURE(youTube, Pressed)
    SOCIAL_PICTURE(appStore, Normal)
    SOCIAL_PICTURE(appStore, Pressed)
#undef SOCIAL_PICTURE

protected:
    void changeEvent(QEvent* event) override;

private:
    // A service's pictures as the theme set them; the icon takes the size of the last one set.
    struct Pictures
    {
        QPixmap normal;
        QPixmap pressed;
        QSize iconSize;
    };

    // The index of the service whose button has that object name; the count of the services
    // for none.
    static std::size_t serviceOf(char const* button);
    QPixmap picture(char const* button, char const* state) const;
    void setPicture(char const* button, char const* state, QPixmap const& pixmap);
    void addButton(std::size_t service);
    void retranslate(std::size_t service);
    void showPictures(std::size_t service);

    // The buttons in the order of the services; null for a service whose link has not been
    // given yet.
    std::vector<QToolButton*> buttons;
    std::vector<Pictures> pictures;
    bool fullScreen = false;
};
