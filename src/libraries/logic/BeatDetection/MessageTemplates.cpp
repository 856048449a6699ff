// The one copy of the message framework's templates over the beat detection messages.
#include "BeatDetection/CancelRequest.h"
#include "BeatDetection/DetectRequest.h"
#include "BeatDetection/DetectionNotification.h"
#include "BeatDetection/PauseRequest.h"
#include "BeatDetection/ResumeRequest.h"

#include "Message/Instantiation.h"

MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(BeatDetection::DetectRequest)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(BeatDetection::CancelRequest)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(BeatDetection::PauseRequest)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(BeatDetection::ResumeRequest)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(BeatDetection::DetectionNotification)
