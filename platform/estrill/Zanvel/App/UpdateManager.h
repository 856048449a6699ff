#pragma once

#include <vector>

class QWidget;

namespace Zanvel {
namespace App {

// Hears how an update check ended.
class IUpdateObserver
{
public:
    virtual ~IUpdateObserver() = default;
    // Whether the update page was handed to the user's browser.
    virtual void CheckDone(bool pageOpened) = 0;
};

// Checks for a newer version of the program. The program downloads, installs and runs
// nothing by itself: a check on the user's demand opens the customization's update page (an
// https or http address) in the browser, or, without one, tells the user where updates come
// from; an automatic check contacts nothing and shows nothing.
class UpdateManager
{
public:
    static void CheckForUpdates(QWidget* parent, bool automatic, std::vector<IUpdateObserver*> const& observers);
};

} // namespace App
} // namespace Zanvel
