/*
 * Handles the message side of both clip controllers. Each request is checked, passed to the
 * derived controller's chain and answered by a notification that carries the request's own source
 * record as target. The fade curve that both chains use is also made here.
 */
#include "Media/SourceControllerBase.h"

#include "Media/Audio.h"
#include "Media/Video.h"

#include "Zanvel/Conf/SampleInfo.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/SettingsResizer.h"

#include <glog/logging.h>

#include <algorithm>

namespace Media {
namespace {

// The fraction of a fade of `fadeLength` that has passed after `elapsed` microseconds.
double fadeShare(long long elapsed, long long fadeLength)
{
    // Testing the length first keeps a fade of 0 from dividing by zero and makes it count as
    // finished.
    if (fadeLength <= 0 || elapsed >= fadeLength)
        return 1.0;
    // A time before the fade's start gives a negative quotient, which is raised to 0.
    return std::max(0.0, static_cast<double>(elapsed) / static_cast<double>(fadeLength));
}

} // namespace

template <class T, class IStreamT, class SettingsT>
BaseController<T, IStreamT, SettingsT>::BaseController()
{
    this->subscribe(nullptr);
}

template <class T, class IStreamT, class SettingsT>
void BaseController<T, IStreamT, SettingsT>::notify(BuildRequest const& request)
{
    BuildNotification answer;
    answer.target = request.target;
    if (isServable(request, "clip stream"))
        answer.stream = buildStream(request.target, *request.settings, request.stream, request.format, request.length);
    // A refused request is answered as well, with the stream left unset. If buildStream throws,
    // this line is not reached and no answer goes out.
    this->publish(answer);
}

template <class T, class IStreamT, class SettingsT>
auto BaseController<T, IStreamT, SettingsT>::fadesProgress(long long fadeIn, long long fadeOut) const -> ProgressFunction
{
    // The lengths are captured by value because the function is called after this method has
    // returned. In a clip of 3 s with fades of 2 s each, the middle at 1.5 s gives 0.75 * 0.75 =
    // 0.5625.
    return [fadeIn, fadeOut](long long t, long long b, long long e) {
        return fadeShare(t - b, fadeIn) * fadeShare(e - t, fadeOut);
    };
}

template <class T, class IStreamT, class SettingsT>
void BaseController<T, IStreamT, SettingsT>::notify(PreviewRequest const& request)
{
    PreviewNotification answer;
    answer.target = request.target;
    if (isServable(request, "preview"))
        answer.image = generatePreview(request.target, *request.settings, request.stream);
    this->publish(answer);
}

template <class T, class IStreamT, class SettingsT>
template <class Request>
bool BaseController<T, IStreamT, SettingsT>::isServable(Request const& request, char const* what) const
{
    // Only the first missing field is named in the log. The chains use the source and settings
    // without a check of their own, so this test has to run before them.
    char const* missing = nullptr;
    if (request.target == nullptr)
        missing = "source record";
    else if (!request.stream)
        missing = "stream";
    else if (request.settings == nullptr)
        missing = "settings";
    if (missing == nullptr)
        return true;
    LOG(ERROR) << this->name << ": no " << what << " built: the request has no " << missing;
    return false;
}

template class BaseController<Video, Zanvel::Proc::IStreamVideo, Zanvel::Proc::SettingsResizer>;
template class BaseController<Audio, Zanvel::Proc::IStreamAudio, Zanvel::Conf::SampleInfo>;

} // namespace Media
