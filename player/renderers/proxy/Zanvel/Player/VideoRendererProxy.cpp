/*
 * Stands between the player and the real renderer so that a frame can be shifted sideways to
 * reveal its neighbour. SetFrameOffset picks the side from the sign, asks the control for the
 * neighbouring frame and sets a state; DisplayImage uses that state to file the arriving frame as
 * base or neighbour. Both redraw through showMerged and MergeFrames, and FinishFrameOffset settles
 * on one of the two frames and returns to idle. The state, both frames and the offset are shared
 * under one recursive lock.
 */
#include "Zanvel/Player/VideoRendererProxy.h"

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SettingsColorspaceConverter.h"
#include "Zanvel/Proc/SettingsResizer.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstring>

namespace Zanvel {
namespace Player {

namespace {

// Pixels of grey painted just outside each vertical edge of the shifted base frame.
int constexpr kEdgeBarWidth = 2;

// `frame` in BGRA at `width` x `height`, through the factory's converter and resizer.
boost::intrusive_ptr<Proc::IDataVideo> inBgra(boost::intrusive_ptr<Proc::IDataVideo> frame, unsigned width, unsigned height,
                                             Proc::IEffectFactory const& effects)
{
    auto& factory = const_cast<Proc::IEffectFactory&>(effects);
    auto converter = factory.CreateEffect(Proc::SettingsColorspaceConverter::CLASS_ID, Proc::ImplNames::DEFAULT);
    converter->SetSettings(Proc::SettingsColorspaceConverter({PIX_FMT_BGRA}, false));
    converter->Apply(frame);
    // Read after the conversion because the effect leaves its result in `frame`; the resizer is
    // then made only for a differing size.
    Conf::FrameInfo const info = frame->GetFrameInfo();
    if (info.width == width && info.height == height)
        return frame;
    auto resizer = factory.CreateEffect(Proc::SettingsResizer::CLASS_ID, Proc::ImplNames::DEFAULT);
    Proc::SettingsResizer settings;
    settings.SetOutputWidth(width);
    settings.SetOutputHeight(height);
    settings.SetAspect(1, 1);
    settings.SetPadColor(0x000000);
    settings.SetResizeMode(1);
    resizer->SetSettings(settings);
    resizer->Apply(frame);
    return frame;
}

// The frame's pixels as an image, without copying.
QImage wrapped(Proc::IDataVideo const& frame)
{
    Conf::FrameInfo const info = frame.GetFrameInfo();
    Proc::VideoPlanes const planes = frame.GetPlanes();
    // The image does not own the pixels, so `frame` must outlive it. On little-endian machines
    // RGB32 has the byte order of BGRA and ignores alpha, so frames are painted opaque.
    return QImage(planes.data[0], static_cast<int>(info.width), static_cast<int>(info.height), planes.lineSize[0],
                  QImage::Format_RGB32);
}

} // namespace

VideoRendererProxy::VideoRendererProxy(boost::intrusive_ptr<IVideoRenderer> target, boost::intrusive_ptr<IPlayerControl> control,
                                       boost::intrusive_ptr<Proc::IEffectFactory const> effects)
    : m_target(std::move(target)), m_control(std::move(control)), m_effects(std::move(effects))
{
}

VideoRendererProxy::~VideoRendererProxy() = default;

long VideoRendererProxy::Release() const
{
    long const remaining = m_count.ReleaseImpl();
    if (remaining == 0)
        delete this;
    return remaining;
}

void VideoRendererProxy::DisplayImage(boost::intrusive_ptr<Proc::IDataVideo> frame)
{
    // Recursive, since a step made under this lock may deliver its frame here on the same thread.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    switch (m_state)
    {
    case OffsetIdle:
        m_base = std::move(frame);
        m_neighbour.reset();
        break;
    case OffsetNextPending:
    case OffsetNext:
        m_neighbour = std::move(frame);
        m_state = OffsetNext;
        break;
    case OffsetPrevPending:
    case OffsetPrev:
        m_neighbour = std::move(frame);
        m_state = OffsetPrev;
        break;
    default:
        break;
    }
    showMerged();
}

void VideoRendererProxy::DisplayOverlayImage(boost::intrusive_ptr<Proc::IDataVideo> frame, AlignmentFlag alignment)
{
    if (m_target)
        m_target->DisplayOverlayImage(std::move(frame), alignment);
}

void VideoRendererProxy::stepNext(int times)
{
    for (int step = 0; step < times; ++step)
        m_control->GoToNextFrame();
}

void VideoRendererProxy::stepPrevious(int times)
{
    for (int step = 0; step < times; ++step)
        m_control->GoToPrevFrame();
}

void VideoRendererProxy::SetFrameOffset(int offset)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    bool const onNextSide = m_state == OffsetNextPending || m_state == OffsetNext;
    bool const onPreviousSide = m_state == OffsetPrevPending || m_state == OffsetPrev;
    if (m_state == OffsetIdle && offset != 0)
    {
        m_neighbour.reset();
        // Set before the step, so that a frame arriving during it is taken as the neighbour and
        // not as a new base.
        m_state = offset < 0 ? OffsetNextPending : OffsetPrevPending;
        offset < 0 ? stepNext(1) : stepPrevious(1);
    }
    else if ((onNextSide && offset >= 0) || (onPreviousSide && offset <= 0))
    {
        m_neighbour.reset();
        // Back to the base, and on past it for an offset of the other sign.
        if (offset == 0)
            m_state = OffsetIdle;
        else
            m_state = offset < 0 ? OffsetNextPending : OffsetPrevPending;
        // With base 10 and neighbour 11, an offset going from -40 to 0 needs one step back, to 10;
        // going to 30 needs two, to 9.
        int const steps = offset == 0 ? 1 : 2;
        onNextSide ? stepPrevious(steps) : stepNext(steps);
    }
    // With the sign unchanged, only the offset moves and the same neighbour is drawn again.
    m_offset = offset;
    showMerged();
}

void VideoRendererProxy::FinishFrameOffset()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_base)
    {
        // A shift of at least a quarter of the width accepts the neighbour: at 1920 wide, -480
        // takes the next frame while -479 steps the player back to the base.
        int const quarter = static_cast<int>(m_base->GetFrameInfo().width) / 4;
        bool const onNextSide = m_state == OffsetNextPending || m_state == OffsetNext;
        bool const onPreviousSide = m_state == OffsetPrevPending || m_state == OffsetPrev;
        if (onNextSide)
        {
            if (m_offset <= -quarter)
                m_base = m_neighbour;
            else
                stepPrevious(1);
        }
        else if (onPreviousSide)
        {
            if (m_offset >= quarter)
                m_base = m_neighbour;
            else
                stepNext(1);
        }
    }
    m_neighbour.reset();
    m_offset = 0;
    m_state = OffsetIdle;
    m_target->DisplayImage(m_base);
}

void VideoRendererProxy::showMerged()
{
    m_target->DisplayImage(MergeFrames(m_neighbour, m_base, m_offset, m_effects));
}

boost::intrusive_ptr<Proc::IDataVideo> VideoRendererProxy::MergeFrames(boost::intrusive_ptr<Proc::IDataVideo> neighbour,
                                                                      boost::intrusive_ptr<Proc::IDataVideo> base, int offset,
                                                                      boost::intrusive_ptr<Proc::IEffectFactory const> const& effects)
{
    // Without a shift the base itself is returned, not a copy, and no factory is needed.
    if (offset == 0 || !base)
        return base;
    Conf::FrameInfo const info = base->GetFrameInfo();
    bool const needsConversion = base->GetPixFmt() != PIX_FMT_BGRA || (neighbour && neighbour->GetPixFmt() != PIX_FMT_BGRA);
    if (needsConversion)
    {
        if (!effects)
            ZANVEL_THROW(Proc::ProcException, "Merging frames not in BGRA needs an effect factory");
        if (neighbour && neighbour->GetPixFmt() != PIX_FMT_BGRA)
            neighbour = inBgra(neighbour, info.width, info.height, *effects);
        if (base->GetPixFmt() != PIX_FMT_BGRA)
            base = inBgra(base, info.width, info.height, *effects);
    }
    int const width = static_cast<int>(info.width);
    int const height = static_cast<int>(info.height);
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(QColor(0, 0, 0, 0));
    {
        QPainter painter(&canvas);
        // Without a pen drawRect fills exactly the given size; an outline would widen the bars.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(128, 128, 128, 255));
        if (neighbour)
            painter.drawImage(0, 0, wrapped(*neighbour));
        // For a width of 1920 and an offset of -100, the base covers columns 0 to 1819, a bar 1820
        // and 1821, and the neighbour shows from 1822 on.
        painter.drawImage(offset, 0, wrapped(*base));
        painter.drawRect(offset - kEdgeBarWidth, 0, kEdgeBarWidth, height);
        painter.drawRect(width + offset, 0, kEdgeBarWidth, height);
    }
    auto merged = Proc::DataVideoFF::Create(PIX_FMT_BGRA, info.width, info.height, info.aspectX, info.aspectY);
    Proc::VideoPlanes const planes = merged->GetPlanes();
    // Copied line by line because the two buffers may pad their lines differently; a line holds
    // width times 4 bytes, 7680 at 1920 wide.
    for (int line = 0; line < height; ++line)
        std::memcpy(planes.data[0] + line * planes.lineSize[0], canvas.constScanLine(line), static_cast<std::size_t>(width) * 4);
    // The merged picture is shown in place of the base, so it takes the base's time, not the
    // neighbour's.
    merged->SetTime(base->GetTime());
    merged->SetDuration(base->GetDuration());
    return merged;
}

} // namespace Player
} // namespace Zanvel
