/*
 * Publishes beat detection requests addressed to one audio and listens for the answers. Listening
 * begins with a start and ends with a stopped, cancelled or finished notification, or with
 * destruction. Incoming notifications update the stored values first and emit signals afterwards.
 */
#include "Slideshow/BeatDetectionHelper.h"

#include "BeatDetection/Object.h"

#include "serialize/Cloner.h"

namespace {

template <class Request>
Request beatRequestFor(Media::Audio const* audio)
{
    Request request;
    request.target = audio;
    return request;
}

} // namespace

BeatDetectionHelper::BeatDetectionHelper(Media::Audio const* audio, QObject* parent)
    : Message::Details::Agent("BeatDetectionHandler")
    , QObject(parent)
    , audio(audio)
{
}

BeatDetectionHelper::~BeatDetectionHelper()
{
    delete result;
    stopListening();
}

void BeatDetectionHelper::start()
{
    if (!listening)
        ::Message::Subscriber<BeatDetection::DetectionNotification>::subscribe(audio);
    // Set before publishing, so that a final notification delivered during the publish can already
    // unsubscribe.
    listening = true;
    publish(beatRequestFor<BeatDetection::DetectRequest>(audio));
}

void BeatDetectionHelper::cancel()
{
    publish(beatRequestFor<BeatDetection::CancelRequest>(audio));
}

void BeatDetectionHelper::pause()
{
    publish(beatRequestFor<BeatDetection::PauseRequest>(audio));
}

void BeatDetectionHelper::resume()
{
    publish(beatRequestFor<BeatDetection::ResumeRequest>(audio));
}

BeatDetection::Object* BeatDetectionHelper::rhythmObject() const
{
    return result ? Serialize::Cloner().clone(result) : nullptr;
}

void BeatDetectionHelper::notify(BeatDetection::DetectionNotification const& notification)
{
    using State = BeatDetection::DetectionNotification::State;
    switch (notification.state)
    {
    case State::Stopped:
    case State::Cancelled:
        stopListening();
        break;
    case State::Progress:
        // Adding 0.5 rounds to the nearest percent: 0.426 gives 43.
        percent = static_cast<int>(notification.progress * 100.0 + 0.5);
        emit progress(percent);
        break;
    case State::Finished:
        // Ownership of the notification's object passes to this helper, and the rhythm of an
        // earlier run is replaced only now.
        delete result;
        result = notification.object;
        percent = 100;
        stopListening();
        break;
    default:
        break;
    }
    // Repeated Progress notifications emit this signal once. Listening has already ended for final
    // states, so a slot may call start() again.
    if (notification.state != state)
    {
        state = notification.state;
        emit stateChanged(notification.state);
    }
}

void BeatDetectionHelper::stopListening()
{
    if (listening)
        ::Message::Subscriber<BeatDetection::DetectionNotification>::unsubscribe(audio);
    listening = false;
}

#include "moc_BeatDetectionHelper.cpp"
