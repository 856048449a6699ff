#pragma once

#include "Zanvel/Proc/IEffectBase.h"
#include "Zanvel/Proc/IMappedEffect.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/StreamBase.h"
#include "Zanvel/Proc/StreamLock.h"
#include "Zanvel/RefCountImpl.h"

#include <boost/intrusive_ptr.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace Zanvel {
namespace Proc {

// What the video and the audio smart map share: the pieces and effects placed on them and
// their handles, the lock that every operation holds, the duration, seeking, and where pieces
// and effect windows begin and end. `Reader` keeps how far one piece has been read.
//
// A piece holds its decoder and pictures only while the read position is on it: the streams
// open when a piece is first read, and a piece that the position has passed, or that is taken
// off the map, gives back what its stream and reader hold. A seek back opens it again. A long
// map thus keeps as much open as the pieces around its read position need.
template <class Interface, class Stream, class Mapped, class MixingEffect, class Reader>
class SmartMapBase : public StreamBase<Interface>
{
public:
    void Lock() override { lock_.Lock(); }
    void Unlock() override { lock_.Unlock(); }

    boost::intrusive_ptr<IMappedEffect> PlaceEffect(boost::intrusive_ptr<IEffectBase> const& effect, long long start,
                                                    long long end) override
    {
        boost::intrusive_ptr<MixingEffect> mixing(dynamic_cast<MixingEffect*>(effect.get()));
        if (!mixing)
            ZANVEL_THROW(FilterException, "Only effects that mix the pieces of a map can be placed on it");
        if (end < start)
            ZANVEL_THROW(FilterException, "An effect's window on a map cannot end before it starts");
        StreamLock::Guard guard(lock_);
        auto placed = std::make_shared<PlacedEffect>(PlacedEffect{std::move(mixing), start, end});
        effects_.push_back(placed);
        return new EffectHandle(this, std::move(placed));
    }

    long long GetDuration() const override
    {
        StreamLock::Guard guard(lock_);
        takeDurations();
        return durationLocked();
    }

    void RequestSeek(long long time, boost::intrusive_ptr<IStream>) override
    {
        StreamLock::Guard guard(lock_);
        requestedSeek_ = time;
    }

    void DoSeek() override
    {
        StreamLock::Guard guard(lock_);
        this->setSeekResult(true);
        if (!requestedSeek_)
            return;
        moveTo(std::max(*requestedSeek_, 0LL));
        requestedSeek_.reset();
    }

    void ReleaseInternalData() override
    {
        StreamLock::Guard guard(lock_);
        for (std::shared_ptr<Piece> const& piece : pieces_)
            release(*piece);
        moveTo(0);
    }

protected:
    struct Piece
    {
        boost::intrusive_ptr<Stream> stream;
        Reader reader;
        long long start = 0;
        int zValue = 0;
        unsigned long long order = 0; // of placing
        bool isOpen = false;          // read since it was placed or last released
        // The stream's duration (at least 0) as takeDurations() last found it, guarded by the
        // map's lock: a read walks the pieces several times, and each stream's duration is a
        // call down its whole chain.
        long long duration = 0;
    };

    struct PlacedEffect
    {
        boost::intrusive_ptr<MixingEffect> effect;
        long long start;
        long long end;
    };

    boost::intrusive_ptr<Mapped> place(boost::intrusive_ptr<Stream> const& stream, Reader reader)
    {
        if (!stream)
            ZANVEL_THROW(FilterException, "A map cannot place a null stream");
        StreamLock::Guard guard(lock_);
        auto piece = std::make_shared<Piece>(Piece{stream, std::move(reader), 0, 0, ++placed_});
        pieces_.push_back(piece);
        piecesChanged();
        return new PieceHandle(this, std::move(piece));
    }

    StreamLock& lock() const { return lock_; }
    std::vector<std::shared_ptr<Piece>> const& pieces() const { return pieces_; }

    // Asks every piece's stream for its duration once; the steps below use what it found.
    // Called under the lock at the start of each read and of GetDuration.
    void takeDurations() const
    {
        for (std::shared_ptr<Piece> const& piece : pieces_)
            piece->duration = std::max(piece->stream->GetDuration(), 0LL);
    }

    // The end of the last piece; 0 for an empty map.
    long long durationLocked() const
    {
        long long duration = 0;
        for (std::shared_ptr<Piece> const& piece : pieces_)
            duration = std::max(duration, endOf(*piece));
        return duration;
    }

    // The pieces that cover `time`, bottom first, to be read now: each stays open until the
    // read position has passed it.
    std::vector<Piece*> coveringAt(long long time)
    {
        std::vector<Piece*> covering;
        for (std::shared_ptr<Piece> const& piece : pieces_) {
            if (piece->start <= time && time < endOf(*piece)) {
                piece->isOpen = true;
                covering.push_back(piece.get());
            }
        }
        std::sort(covering.begin(), covering.end(), [](Piece const* a, Piece const* b) {
            return std::tie(a->zValue, a->start, a->order) < std::tie(b->zValue, b->start, b->order);
        });
        return covering;
    }

    // The effect that acts at `time`: of those whose window holds it, the one placed last.
    PlacedEffect const* effectAt(long long time) const
    {
        for (auto effect = effects_.rbegin(); effect != effects_.rend(); ++effect) {
            if ((*effect)->start <= time && time < (*effect)->end)
                return effect->get();
        }
        return nullptr;
    }

    // The first start or end of a piece or of an effect window after `time`, at most the
    // duration: what the map shows stays the same until then.
    long long nextBoundaryAfter(long long time) const
    {
        long long boundary = durationLocked();
        auto const consider = [&](long long candidate) {
            if (candidate > time)
                boundary = std::min(boundary, candidate);
        };
        for (std::shared_ptr<Piece> const& piece : pieces_) {
            consider(piece->start);
            consider(endOf(*piece));
        }
        for (std::shared_ptr<PlacedEffect> const& effect : effects_) {
            consider(effect->start);
            consider(effect->end);
        }
        return boundary;
    }

    // Releases the open pieces that end at or before `position`, where the next read starts.
    void releasePassed(long long position)
    {
        for (std::shared_ptr<Piece> const& piece : pieces_) {
            if (piece->isOpen && endOf(*piece) <= position)
                release(*piece);
        }
    }

    // Where the next read starts.
    virtual void setPosition(long long time) = 0;
    // Called under the lock when pieces are placed or taken off, and at every seek: what the
    // map keeps of its pieces' descriptions is to be read anew.
    virtual void piecesChanged() {}

private:
    class PieceHandle : public RefCounted<Mapped>
    {
    public:
        PieceHandle(boost::intrusive_ptr<SmartMapBase> map, std::shared_ptr<Piece> piece)
            : map_(std::move(map))
            , piece_(std::move(piece))
        {
        }

        ~PieceHandle() override { map_->remove(piece_.get()); }

        long long GetStart() const override
        {
            StreamLock::Guard guard(map_->lock_);
            return piece_->start;
        }

        void SetStart(long long start) override
        {
            if (start < 0)
                ZANVEL_THROW(FilterException, "A piece cannot start before its map");
            StreamLock::Guard guard(map_->lock_);
            piece_->start = start;
            piece_->reader.Reset();
        }

        long long GetDuration() const override
        {
            StreamLock::Guard guard(map_->lock_);
            return piece_->stream->GetDuration();
        }

        void SetZValue(int zValue) override
        {
            StreamLock::Guard guard(map_->lock_);
            piece_->zValue = zValue;
        }

    private:
        boost::intrusive_ptr<SmartMapBase> const map_;
        std::shared_ptr<Piece> const piece_;
    };

    class EffectHandle : public RefCounted<IMappedEffect>
    {
    public:
        EffectHandle(boost::intrusive_ptr<SmartMapBase> map, std::shared_ptr<PlacedEffect> effect)
            : map_(std::move(map))
            , effect_(std::move(effect))
        {
        }

        ~EffectHandle() override { map_->remove(effect_.get()); }

        long long GetStart() const override { return effect_->start; }
        long long GetEnd() const override { return effect_->end; }

    private:
        boost::intrusive_ptr<SmartMapBase> const map_;
        std::shared_ptr<PlacedEffect> const effect_;
    };

    static long long endOf(Piece const& piece) { return piece.start + piece.duration; }

    template <class Item>
    void removeFrom(std::vector<std::shared_ptr<Item>>& items, Item const* item)
    {
        StreamLock::Guard guard(lock_);
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [item](std::shared_ptr<Item> const& placed) { return placed.get() == item; }),
                    items.end());
    }

    void remove(Piece* piece)
    {
        StreamLock::Guard guard(lock_);
        if (piece->isOpen)
            release(*piece);
        removeFrom(pieces_, static_cast<Piece const*>(piece));
        piecesChanged();
    }
    void remove(PlacedEffect const* effect) { removeFrom(effects_, effect); }

    // The piece's stream and reader give back their decoders and pictures; its next read seeks.
    static void release(Piece& piece)
    {
        piece.reader.Release();
        piece.stream->ReleaseInternalData();
        piece.isOpen = false;
    }

    // Every piece is sought afresh when it is next read.
    void moveTo(long long time)
    {
        for (std::shared_ptr<Piece> const& piece : pieces_)
            piece->reader.Reset();
        setPosition(time);
        piecesChanged();
    }

    mutable StreamLock lock_;
    std::vector<std::shared_ptr<Piece>> pieces_;
    std::vector<std::shared_ptr<PlacedEffect>> effects_;
    unsigned long long placed_ = 0;
    std::optional<long long> requestedSeek_;
};

} // namespace Proc
} // namespace Zanvel
