#pragma once

#include "Project/AbstractAdaptor.h"

#include <memory>

namespace Project {

// Projects of version 3 and lower number the tracks of the clip timings 1 to 5: they become the
// track type values of today (video, audio of video clips, linked audio, titles, independent
// audio).
class TrackValueAdapter : public AbstractAdaptor
{
public:
    TrackValueAdapter();
    ~TrackValueAdapter() override;

    void adapt(QDomDocument& document) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Project
