/*
 * Frees what a file engine still holds and lets it give up tracks that a successor has taken over.
 */
#include "Media/ControllerFileEngine.h"

#include "Composition/Object.h"
#include "Composition/Range.h"

#include <algorithm>

namespace Media {

namespace {

// Tracks are matched by address, not by stream index. Since erase already returns the next entry,
// the loop advances by itself only when it keeps one.
template <class Track>
void dropListed(QMap<int, Track*>& held, std::deque<Track const*> const& listed)
{
    for (auto entry = held.begin(); entry != held.end();)
    {
        if (std::find(listed.begin(), listed.end(), entry.value()) != listed.end())
            entry = held.erase(entry);
        else
            ++entry;
    }
}

} // namespace

Controller::FileEngine::~FileEngine()
{
    qDeleteAll(videoTracks);
    qDeleteAll(audioTracks);
    delete range;
    delete composition;
}

void Controller::FileEngine::handOverTracks(File const& values)
{
    dropListed(videoTracks, values.videoTracks);
    dropListed(audioTracks, values.audioTracks);
}

} // namespace Media
