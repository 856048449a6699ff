/*
 * Pairs the record declaration in LabelledPreset's header with its definition and name string.
 */
#include "StateTestRecords.h"

namespace StateTest {

SERIALIZE_DEFINE_CREATABLE_RECORD(LabelledPreset, "StateTest::LabelledPreset")

} // namespace StateTest
