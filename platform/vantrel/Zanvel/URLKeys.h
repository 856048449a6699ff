#pragma once

#include <map>
#include <string>

namespace Zanvel {

// The links the application can open. The customization gives each one its address under the
// key's name; a name is a link name, "_" and the place the link is offered from.
enum class URLKeys
{
    VIDEOBLOCKS_URL_other_import,
    AUDIOBLOCKS_URL_other_import,
    GRAPHICSTOCK_URL_other_import,
    HOW_TO_CREATE_SLIDESHOW_URL_newprojectdialog,
    USER_GUIDE_URL_newprojectdialog,
    INTELMEDIA_ENCODING_MORE_URL_settings,
    FAQ_URL_menu,
    HOMEPAGE_URL_menu,
    HOMEPAGE_URL_menuabout,
    HOMEPAGE_URL_socialtab,
    DOWNLOAD_URL_checkupdatest,
    HELP_URL_menu,
    GET_LAME_URL,
    LIVECHAT_URL_menu,
    LIVECHAT_URL_other,
    CONTACT_SUPPORT_menu,
    GET_MORE_SOFTWARE_URL_menu,
    CUSTOM_ABOUT_URL,
    CUSTOM_ABOUT_CAPTION_URL,
    THANK_FOR_INSTALL_URL,
    THANK_FOR_REINSTALL_URL,
    FORUM_URL_socialtab,
    FORUM_URL_menu,
    FACEBOOK_URL_socialtab,
    FACEBOOK_URL_menu,
    ODNOKLASSNIKI_URL_socialtab,
    ODNOKLASSNIKI_URL_menu,
    GOOGLE_PLUS_URL_socialtab,
    GOOGLE_PLUS_URL_menu,
    VKONTAKTE_URL_socialtab,
    VKONTAKTE_URL_menu,
    YOU_TUBE_URL_socialtab,
    YOU_TUBE_URL_menu,
    CHECK_FOR_UPDATES_URL,
    CHANGELOG_URL,
    REVIEW_FOR_APPSTORE_URL,
};

// Every key with its name, in the order of the enumeration.
extern std::map<URLKeys, std::string> const g_UrlKeysMap;

} // namespace Zanvel
