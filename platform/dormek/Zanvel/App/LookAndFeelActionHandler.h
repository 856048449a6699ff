#pragma once

#include "Zanvel/App/AbstractActionHandler.h"
#include "Zanvel/App/ILookAndFeelManager.h"

#include <boost/shared_ptr.hpp>

#include <string>

class QActionGroup;

namespace Zanvel {
namespace App {

// Fills each menu whose "lafMenu" is "locale" with the interface languages, the current one
// checked. Choosing another language tells localeChanged and asks the application to restart,
// since the language is applied when the program starts.
class LookAndFeelActionHandler : public AbstractActionHandler
{
    Q_OBJECT

public:
    static constexpr char const* lafMenuTag = "lafMenu";

    explicit LookAndFeelActionHandler(boost::shared_ptr<ILookAndFeelManager> lookAndFeel, QObject* parent = nullptr);

    // Whether the menus offer languages beyond the installed ones. This platform has none to
    // fetch, so the menus list the installed languages either way.
    void setMoreLanguagesAvailable(bool available);

    void handleMenu(QMenu* menu) override;

signals:
    void localeChanged(std::string locale);

private slots:
    void chooseLocale(QAction* action);

private:
    boost::shared_ptr<ILookAndFeelManager> m_lookAndFeel;
    bool m_moreLanguages = false;
};

} // namespace App
} // namespace Zanvel
