#pragma once

#include "Zanvel/Player/IPlayerControl.h"
#include "Zanvel/Player/IVideoRenderer.h"
#include "Zanvel/Proc/IEffectFactory.h"
#include "Zanvel/RefCountImpl.h"

#include <mutex>

namespace Zanvel {
namespace Player {

// Stands between the player and a renderer that takes frames in memory, and previews a sideways
// offset of the frame on screen: the neighbouring frame, fetched by stepping the player, shows
// in the part the shifted frame uncovers.
class VideoRendererProxy : public IVideoRenderer
{
public:
    enum OffsetState
    {
        OffsetIdle = 0,
        OffsetNextPending = 1,
        OffsetPrevPending = 2,
        OffsetNext = 3,
        OffsetPrev = 4,
    };

    // All three are required; the factory converts frames that are not in BGRA.
    VideoRendererProxy(boost::intrusive_ptr<IVideoRenderer> target, boost::intrusive_ptr<IPlayerControl> control,
                       boost::intrusive_ptr<Proc::IEffectFactory const> effects);
    ~VideoRendererProxy() override;

    long AddRef() const override { return m_count.AddRefImpl(); }
    long Release() const override;
    long GetRefCount() const override { return m_count.GetRefCountImpl(); }

    void DisplayImage(boost::intrusive_ptr<Proc::IDataVideo> frame) override;
    void DisplayOverlayImage(boost::intrusive_ptr<Proc::IDataVideo> frame, AlignmentFlag alignment) override;
    void PrepareForRender(unsigned int, unsigned int) override {}

    void SetFrameOffset(int offset);
    // Keeps the neighbour when the offset reached a quarter of the frame's width, otherwise
    // steps the player back to the frame the offset applied to.
    void FinishFrameOffset();

    unsigned int GetState() const { return m_state; }
    int GetOffset() const { return m_offset; }

    // The base moved by `offset` over the neighbour on a black canvas of the base's size, grey
    // bars at the base's edges; the base itself for offset 0 or no base.
    static boost::intrusive_ptr<Proc::IDataVideo> MergeFrames(boost::intrusive_ptr<Proc::IDataVideo> neighbour,
                                                             boost::intrusive_ptr<Proc::IDataVideo> base, int offset,
                                                             boost::intrusive_ptr<Proc::IEffectFactory const> const& effects);

private:
    void stepNext(int times);
    void stepPrevious(int times);
    void showMerged();

    RefCountImpl m_count;
    // Serialises DisplayImage, SetFrameOffset and FinishFrameOffset with their calls out.
    std::recursive_mutex m_lock;
    // Guarded by m_lock.
    int m_offset = 0;
    unsigned int m_state = OffsetIdle;
    boost::intrusive_ptr<Proc::IDataVideo> m_base;
    boost::intrusive_ptr<Proc::IDataVideo> m_neighbour;
    boost::intrusive_ptr<IVideoRenderer> const m_target;
    boost::intrusive_ptr<IPlayerControl> const m_control;
    boost::intrusive_ptr<Proc::IEffectFactory const> const m_effects;
};

} // namespace Player
} // namespace Zanvel
