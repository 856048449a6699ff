/*
 * Supplies the record definition of FadeInFadeOut under its archive name,
 * Transition::FadeInFadeOut.
 */
#include "Transition/FadeInFadeOut.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(FadeInFadeOut, "Transition::FadeInFadeOut")

} // namespace Transition
