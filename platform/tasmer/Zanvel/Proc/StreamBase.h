#pragma once

#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/RefCountImpl.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <utility>

namespace Zanvel {
namespace Proc {

// What the streams of this library share: reference counting, no property settings (they are
// configured by settings objects when created), the seek result and termination.
template <class Interface>
class StreamBase : public RefCounted<Interface>
{
public:
    void Initialize(Core::Property const&) override { ZANVEL_THROW(FilterException, "Method not implemented"); }
    Core::Property GetSettings() const override { ZANVEL_THROW(FilterException, "Method not implemented"); }

    bool GetSeekResult() override { return seekResult_; }

    void Terminate() override { terminated_ = true; }
    bool IsTerminated() const override { return terminated_; }

protected:
    void setSeekResult(bool reached) { seekResult_ = reached; }

private:
    bool seekResult_ = true;
    std::atomic<bool> terminated_{false};
};

// A stream that works on one source stream: seeking, statistics, termination and release go
// on to the source, and the source's description stays that of the filter unless it changes
// what the frames are. The filter's interface may extend the source's.
template <class Interface, class Source = Interface>
class FilterBase : public StreamBase<Interface>
{
public:
    explicit FilterBase(boost::intrusive_ptr<Source> source) : source_(std::move(source))
    {
        if (!source_)
            ZANVEL_THROW(FilterException, "A filter needs a source stream");
    }

    void DoSeek() override { source_->DoSeek(); }
    bool GetSeekResult() override { return source_->GetSeekResult(); }
    Core::Property GetStatistic() const override { return source_->GetStatistic(); }
    void Terminate() override { source_->Terminate(); }
    bool IsTerminated() const override { return source_->IsTerminated(); }
    void ReleaseInternalData() override { source_->ReleaseInternalData(); }
    auto GetFormatCodec() const -> decltype(std::declval<Source const&>().GetFormatCodec()) override
    {
        return source_->GetFormatCodec();
    }

protected:
    Source& source() const { return *source_; }

private:
    boost::intrusive_ptr<Source> source_;
};

} // namespace Proc
} // namespace Zanvel
