/*
 * Builds the whole description of a media file in the constructor: name and duration first, then
 * one RawStream for each stream, then the file format. Later calls only return these stored
 * results.
 */
#include "Zanvel/ClientAPI/Source.h"

#include "Zanvel/ClientAPI/InputFile.h"
#include "Zanvel/ClientAPI/RawStream.h"
#include "Zanvel/ClientAPI/SourceError.h"
#include "Zanvel/ClientAPI/StreamDescription.h"

namespace Zanvel {
namespace ClientAPI {

Source::Source(ioPath const& path, InputFile& file) : name_(file.name()), duration_(FileDuration(file.context()))
{
    // Taken once, before describing a picture stream moves the demuxer on.
    unsigned const count = file.context()->nb_streams;
    streams_.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        streams_.push_back(new RawStream(path, file, static_cast<int>(i)));
    // Last, as it reads packets, and some demuxers add streams while reading.
    formatFile_ = DescribeFile(file);
}

boost::intrusive_ptr<Proc::IStreamRaw> Source::GetStream(int index) const
{
    // The sign is checked before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= GetStreamCount())
        ZANVEL_THROW(SourceError, "Media file \"" + name_ + "\" has no stream " + std::to_string(index));
    return streams_[static_cast<std::size_t>(index)];
}

} // namespace ClientAPI
} // namespace Zanvel
