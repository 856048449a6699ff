/*
 * Keeps an output and an input window until a source is wrapped; the same object can wrap video
 * and audio sources, because Apply() is const and leaves both windows as they are.
 */
#pragma once

#include "Zanvel/Proc/ITimeWindow.h"
#include "Zanvel/RefCountImpl.h"

#include <optional>
#include <utility>

namespace Zanvel {
namespace Proc {

struct WindowMapping;

// Keeps the two windows and makes FilterTimeWindow streams from them.
class TimeWindow : public RefCounted<ITimeWindow>
{
public:
    void SetOutputWindow(long long from, long long to) override;
    void SetInputWindow(long long from, long long to) override;

    boost::intrusive_ptr<IStreamVideo> Apply(boost::intrusive_ptr<IStreamVideo> const& source) const override;
    boost::intrusive_ptr<IStreamAudio> Apply(boost::intrusive_ptr<IStreamAudio> const& source) const override;

private:
    using Window = std::pair<long long, long long>;

    WindowMapping mapping() const;

    // An empty optional keeps a window that was not set apart from one of 0 to 0.
    std::optional<Window> output_;
    std::optional<Window> input_;
};

} // namespace Proc
} // namespace Zanvel
