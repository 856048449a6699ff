/*
 * Starts and stops the media core, with an empty string standing for success throughout. The first
 * Initialize checks the locales path and settles the state as started or failed; later calls
 * return that stored result without looking at their own path, until Uninitialize resets a started
 * core. State, error text and folder change together under mutex_, so the other methods never see
 * half of a start.
 */
#include "Zanvel/Core/CoreManager.h"

#include <glog/logging.h>

#include <filesystem>
#include <system_error>

namespace Zanvel {
namespace Core {

namespace {

std::string const notStarted = "The media core was not started";

std::string checkLocales(ioPath const& locales)
{
    std::filesystem::path const& path = locales.native();
    if (path.empty() || !path.is_absolute())
        return "The media core needs the absolute path of its locales folder, not \"" + locales.utf8string() + "\"";
    std::error_code error;
    std::filesystem::file_status const status = std::filesystem::status(path, error);
    // status() can set the error code for a path that does not exist as well, so this test has to
    // come before the one on the error. A missing folder passes the check; only an unreadable one
    // or a non-folder fails.
    if (status.type() == std::filesystem::file_type::not_found)
        return std::string();
    if (error)
        return "The locales folder " + locales.utf8string() + " cannot be read: " + error.message();
    if (status.type() != std::filesystem::file_type::directory)
        return "The locales folder " + locales.utf8string() + " is not a folder";
    return std::string();
}

} // namespace

std::string CoreManager::Initialize(Completion done, ioPath const& locales, PluginManager const&)
{
    std::string error;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (startState_ == StartState::NotStarted)
        {
            // The media libraries are checked when they load, on first use (MediaLibraries).
            startError_ = checkLocales(locales);
            startState_ = startError_.empty() ? StartState::Started : StartState::Failed;
            locales_ = locales;
        }
        // The result is copied out under the lock, since logging and the callback run after its
        // release. A callback that asks the core for its state would otherwise lock mutex_ a
        // second time on the same thread.
        error = startError_;
    }
    if (!error.empty())
        LOG(ERROR) << "The media core does not start: " << error;
    if (done)
        done(error);
    return error;
}

std::string CoreManager::WaitUntilInitialized() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns the present state at once and does not wait for a start still to come.
    return startState_ == StartState::NotStarted ? notStarted : startError_;
}

bool CoreManager::IsInitialized() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return startState_ == StartState::Started;
}

std::string CoreManager::Uninitialize()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (startState_ != StartState::Started)
        return startState_ == StartState::NotStarted ? notStarted : "The media core did not start: " + startError_;
    startState_ = StartState::NotStarted;
    startError_.clear();
    locales_ = ioPath();
    return std::string();
}

ioPath CoreManager::GetLocalesFolder() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return locales_;
}

} // namespace Core
} // namespace Zanvel
