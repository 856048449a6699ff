#pragma once

#include "Zanvel/App/AbstractActionHandler.h"

#include <QString>

#include <functional>

namespace Zanvel {
namespace App {

// Opens a web page for each action that carries "linkTag": the resolver turns the tag into
// the page's address, and triggering the action opens it in the user's browser, http and https
// addresses only. An action whose tag resolves to no address has nothing to open and is hidden.
class LinksActionHandler : public AbstractActionHandler
{
    Q_OBJECT

public:
    static constexpr char const* linkTag = "linkTag";

    using Resolver = std::function<QString(QString const& tag)>;

    explicit LinksActionHandler(Resolver resolver, QObject* parent = nullptr);

    void handleAction(QAction* action) override;

private slots:
    // Opens the page of the action that sent the trigger.
    void openLink();

private:
    Resolver m_resolver;
};

} // namespace App
} // namespace Zanvel
