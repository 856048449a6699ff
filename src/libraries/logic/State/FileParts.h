#pragma once

namespace Media {
class File;
} // namespace Media

namespace State {

// A media file read from an archive brings the composition that played it when it was
// written, which plays it again once the file is taken as opened. A file that is reset to be
// opened anew, or deleted unused, drops it: this deletes the read composition with its
// ranges, markers and the formats that are not the file's own tracks.
void dropReadComposition(Media::File& file);

} // namespace State
