#pragma once

namespace Transition {

// Makes the transition settings factory and publishes the stock transitions. Called once at
// start-up, after the transition collection exists.
void Register();

} // namespace Transition
