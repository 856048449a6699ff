#pragma once

namespace Overlay {

// Publishes the stock titles. Called once at start-up, after the title collection exists.
void Register();

} // namespace Overlay
