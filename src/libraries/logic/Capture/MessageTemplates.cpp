// The one copy of the message framework's templates over the capture records.
#include "Capture/AudioDeviceListNotification.h"
#include "Capture/AudioDeviceListRequest.h"
#include "Capture/Details/AudioViewBase.h"
#include "Capture/Details/CountDownViewBase.h"
#include "Capture/RecordingEndedEarlyNotification.h"
#include "Capture/RecoveredRecordingsNotification.h"
#include "Capture/RecoveredRecordingsRequest.h"

// The two record lines match the MESSAGE_EXTERN_RECORD_TEMPLATES lines in AudioViewBase.h and
// CountDownViewBase.h. Those headers leave the templates to be instantiated here, so a record that
// gains such a line there needs its counterpart in this list, or linking can fail.
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Capture::Audio)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Capture::CountDown)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(Capture::AudioDeviceListRequest)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(Capture::AudioDeviceListNotification)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(Capture::RecordingEndedEarlyNotification)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(Capture::RecoveredRecordingsRequest)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(Capture::RecoveredRecordingsNotification)
