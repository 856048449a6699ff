#pragma once

namespace Effect {

// Makes the effect settings factory and the effect helper, and publishes the stock effects.
// Called once at start-up, after the effect collection exists.
void Register();

} // namespace Effect
