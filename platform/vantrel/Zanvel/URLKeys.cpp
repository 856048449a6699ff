/*
 * Defines the table that ties each link key to the text it is looked up by. LinksManager finds a
 * key's name here and passes it to its address look-up, so the text, not the enumerator's number,
 * is what an address is found under. The header's extern declaration gives this const object
 * external linkage; without that include it would be private to this source file.
 */
#include "Zanvel/URLKeys.h"

namespace Zanvel {

// A new enumerator needs an entry here too: the compiler does not ask for one, and LinksManager's
// look-up with at() throws for a key left out. The map sorts by enumerator value, so the order of
// these lines does not affect iteration, and of two entries with the same key only one is kept.
// The map is filled during static initialization, so initializers of globals in other source files
// must not rely on it.
std::map<URLKeys, std::string> const g_UrlKeysMap = {
    { URLKeys::VIDEOBLOCKS_URL_other_import, "VIDEOBLOCKS_URL_other_import" },
    { URLKeys::AUDIOBLOCKS_URL_other_import, "AUDIOBLOCKS_URL_other_import" },
    { URLKeys::GRAPHICSTOCK_URL_other_import, "GRAPHICSTOCK_URL_other_import" },
    { URLKeys::HOW_TO_CREATE_SLIDESHOW_URL_newprojectdialog, "HOW_TO_CREATE_SLIDESHOW_URL_newprojectdialog" },
    { URLKeys::USER_GUIDE_URL_newprojectdialog, "USER_GUIDE_URL_newprojectdialog" },
    { URLKeys::INTELMEDIA_ENCODING_MORE_URL_settings, "INTELMEDIA_ENCODING_MORE_URL_settings" },
    { URLKeys::FAQ_URL_menu, "FAQ_URL_menu" },
    { URLKeys::HOMEPAGE_URL_menu, "HOMEPAGE_URL_menu" },
    { URLKeys::HOMEPAGE_URL_menuabout, "HOMEPAGE_URL_menuabout" },
    { URLKeys::HOMEPAGE_URL_socialtab, "HOMEPAGE_URL_socialtab" },
    { URLKeys::DOWNLOAD_URL_checkupdatest, "DOWNLOAD_URL_checkupdatest" },
    { URLKeys::HELP_URL_menu, "HELP_URL_menu" },
    { URLKeys::GET_LAME_URL, "GET_LAME_URL" },
    { URLKeys::LIVECHAT_URL_menu, "LIVECHAT_URL_menu" },
    { URLKeys::LIVECHAT_URL_other, "LIVECHAT_URL_other" },
    { URLKeys::CONTACT_SUPPORT_menu, "CONTACT_SUPPORT_menu" },
    { URLKeys::GET_MORE_SOFTWARE_URL_menu, "GET_MORE_SOFTWARE_URL_menu" },
    { URLKeys::CUSTOM_ABOUT_URL, "CUSTOM_ABOUT_URL" },
    { URLKeys::CUSTOM_ABOUT_CAPTION_URL, "CUSTOM_ABOUT_CAPTION_URL" },
    { URLKeys::THANK_FOR_INSTALL_URL, "THANK_FOR_INSTALL_URL" },
    { URLKeys::THANK_FOR_REINSTALL_URL, "THANK_FOR_REINSTALL_URL" },
    { URLKeys::FORUM_URL_socialtab, "FORUM_URL_socialtab" },
    { URLKeys::FORUM_URL_menu, "FORUM_URL_menu" },
    { URLKeys::FACEBOOK_URL_socialtab, "FACEBOOK_URL_socialtab" },
    { URLKeys::FACEBOOK_URL_menu, "FACEBOOK_URL_menu" },
    { URLKeys::ODNOKLASSNIKI_URL_socialtab, "ODNOKLASSNIKI_URL_socialtab" },
    { URLKeys::ODNOKLASSNIKI_URL_menu, "ODNOKLASSNIKI_URL_menu" },
    { URLKeys::GOOGLE_PLUS_URL_socialtab, "GOOGLE_PLUS_URL_socialtab" },
    { URLKeys::GOOGLE_PLUS_URL_menu, "GOOGLE_PLUS_URL_menu" },
    { URLKeys::VKONTAKTE_URL_socialtab, "VKONTAKTE_URL_socialtab" },
    { URLKeys::VKONTAKTE_URL_menu, "VKONTAKTE_URL_menu" },
    { URLKeys::YOU_TUBE_URL_socialtab, "YOU_TUBE_URL_socialtab" },
    { URLKeys::YOU_TUBE_URL_menu, "YOU_TUBE_URL_menu" },
    { URLKeys::CHECK_FOR_UPDATES_URL, "CHECK_FOR_UPDATES_URL" },
    { URLKeys::CHANGELOG_URL, "CHANGELOG_URL" },
    { URLKeys::REVIEW_FOR_APPSTORE_URL, "REVIEW_FOR_APPSTORE_URL" },
};

} // namespace Zanvel
