#pragma once

namespace Media {

// A time on the timeline in milliseconds, as the window's signals and slots carry it. Registered
// under this name when the library is loaded, so that it crosses queued connections and travels
// in QVariant.
typedef long long Time;

} // namespace Media
