#pragma once

#include "Composition/PendingPiece.h"
#include "Composition/Range.h"
#include "Composition/Slave.h"

#include "Zanvel/Proc/IEffectBase.h"
#include "Zanvel/Proc/IMappedEffect.h"

#include <boost/intrusive_ptr.hpp>

#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QPair>
#include <QSet>

#include <atomic>
#include <memory>

#include <string>

namespace Composition {

class Object;

// The media-core objects of one composition output stream: the smart maps on which the clip
// pieces lie, the placements of the pieces, of the empty pieces that fill gaps and of the
// effects, and the chain whose end goes to the consumer. The stream provider creates one
// engine per requested output record and drives every rebuild:
//
//   lock(); sync slaves; clear mappedSlaves and place each slave's clip stream on
//   level2map(level) at from x 1000 us with the range's zValue; fill holes; fill
//   transitions; output settings; fixup(); unlock(); then isComplete() and impl().
//
// Every lock() needs its unlock(), also when a step throws: hold the pair in a scope guard.
// Times given to the media core are microseconds; composition times are milliseconds.
// Instantiated as the base of EngineVideo and EngineAudio; engines are deleted through their
// concrete type.
template <class T, class IStreamT, class ISmartMapT, class IMappedStreamT>
class StreamEngine
{
public:
    using SlaveType = Slave<T, IStreamT>;
    using StreamObject = Stream::Object<T, IStreamT>;
    // An overlap of two neighbouring pieces of one level, and the range of the earlier one.
    using Collision = QPair<Range, Range const*>;

    StreamEngine(StreamEngine const&) = delete;
    StreamEngine& operator=(StreamEngine const&) = delete;

    // The smart map on which a piece of `level` is placed.
    virtual boost::intrusive_ptr<ISmartMapT> level2map(int level) = 0;
    // The stream handed to the consumer.
    virtual boost::intrusive_ptr<IStreamT> impl() = 0;
    // Keep the media core's readers off the maps while they are refilled.
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // The last step of a rebuild, after holes, transitions and settings.
    virtual void fixup() = 0;
    // Black video or silence of the output format lasting `durationUs`. Throws
    // std::logic_error when the output record has no format.
    virtual boost::intrusive_ptr<IStreamT> createEmptyStream(long long durationUs);
    // A new effect of the settings class `settingsClassId`; the effect factory throws for a
    // class it has no effect for.
    virtual boost::intrusive_ptr<Zanvel::Proc::IEffectBase> createTransitionEffect(std::string const& settingsClassId) = 0;

    // The gaps of `level` between 0 and the root range's end, in milliseconds, as new ranges
    // of that level that nobody publishes.
    QList<Range> findHoles(int level) const;
    // The overlaps of neighbouring pieces of `level` in start order, each ending where the
    // earlier piece's placed stream ends. Reads the placements of this rebuild: call it only
    // after the slaves were placed. A slave without a placement takes no part.
    QList<Collision> findCollisions(int level) const;

    // Whether every slave has its placement in mappedSlaves. After placing the slaves the
    // provider asks this: false means a clip stream could not be prepared, and the rebuild
    // must publish no stream (the output stays unavailable) instead of one with a piece
    // missing.
    bool isComplete() const;

    // The root range's to - from in milliseconds; 0 without a composition or root range.
    long long rootLength() const;
    // The output format: the source of the output record; null when there is none.
    T const* outputFormat() const;

    // The composition whose output this is; null until bound, and again once detached.
    Object const* composition = nullptr;
    // The requested output record.
    StreamObject const* stream = nullptr;
    // Keyed by the slave range's from (ms); several slaves may share a key.
    QMultiMap<long long, SlaveType> slaves;
    // The placement of each placed slave, by its stream record.
    QMap<StreamObject const*, boost::intrusive_ptr<IMappedStreamT>> mappedSlaves;
    // Placements of the empty pieces and, for video, of the base map inside the upper map.
    QList<boost::intrusive_ptr<IMappedStreamT>> extraStreams;
    // Placements of the transition, blending and mixing effects.
    QList<boost::intrusive_ptr<Zanvel::Proc::IMappedEffect>> mappedEffects;
    // A playback output is built before its slaves have their decoded streams: each slave
    // still without one lies on its map as a pending piece, kept here by its record, until
    // its clip stream is filled in. GUI thread only; the media core reads the pieces through
    // the maps.
    QMap<StreamObject const*, boost::intrusive_ptr<PendingPiece<IStreamT>>> pendingPieces;
    // Slave records made but not yet requested from their owners; a playback output asks for
    // a few at a time, those its reader wants first. GUI thread only.
    QSet<StreamObject*> unrequested;
    // Where the latest piece a reader wanted starts (ms): unrequested slaves from there on
    // are asked for first. GUI thread only.
    long long requestFrom = 0;
    // Raised by a pending piece of this engine as it is first wanted, on the reader's thread;
    // taken down by the provider's look for wanted pieces on the GUI thread.
    std::shared_ptr<std::atomic<bool>> const pieceWanted = std::make_shared<std::atomic<bool>>(false);
    // Where the reader stood (ms) when the provider last looked for slaves to ask for, and
    // whether it must look again at its next round whatever changed. GUI thread only.
    long long lookedFrom = -1;
    bool lookDue = false;
    // Whether a build of this engine was published: a playback output's later builds wait for
    // no slave, as its reader asks for the pieces it needs. GUI thread only.
    bool published = false;
    // Set and cleared by the provider: the engine must be rebuilt, slave previews remade.
    bool dirty = false;
    bool previewDirty = false;

protected:
    explicit StreamEngine(StreamObject const* output);
    ~StreamEngine() = default;
};

} // namespace Composition
