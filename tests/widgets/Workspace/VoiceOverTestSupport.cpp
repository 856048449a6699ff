/*
 * Defines the fixture's static members, which the whole suite shares.
 */
#include "VoiceOverTestSupport.h"

namespace VoiceOverTest {

bool VoiceOverWidgetTest::serverStarted = false;
QString VoiceOverWidgetTest::serverError;

} // namespace VoiceOverTest
