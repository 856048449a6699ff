#pragma once

namespace Import {

// Registers the stock media entries and starts the monitor that fetches the missing stock
// files; the monitor goes when the application is about to quit. GUI thread, once, after the
// stock media page exists.
void Register();

} // namespace Import
