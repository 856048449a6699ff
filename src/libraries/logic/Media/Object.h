#pragma once

namespace Media {

// The common base of the media records: files and the video and audio formats. It carries
// nothing and is never archived; it only names what these records are.
class Object
{
};

} // namespace Media
