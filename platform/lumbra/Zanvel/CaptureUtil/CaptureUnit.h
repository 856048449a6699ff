#pragma once

#include "Zanvel/CallStack.h"
#include "Zanvel/CaptureUtil/ICaptureDevice.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/throw_exception.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace Zanvel {
namespace CaptureUtil {

// A device with one of its settings. Either may be null; when both are given they must belong
// together: the device lists that very settings object among its settings of its type.
template <class Device, class Settings>
class CaptureUnit
{
public:
    CaptureUnit() = default;
    CaptureUnit(boost::intrusive_ptr<Device> device, boost::intrusive_ptr<Settings> settings)
        : device(std::move(device)), settings(std::move(settings))
    {
        if (this->device && this->settings && !belongTogether())
            BOOST_THROW_EXCEPTION(std::logic_error("Incompatible device and settings\n" + GetCallStack()));
    }

    boost::intrusive_ptr<Device> device;
    boost::intrusive_ptr<Settings> settings;

private:
    bool belongTogether() const
    {
        CaptureSettingsList const listed = device->GetAvailableSettings(settings->GetSupportedCaptureType());
        ICaptureSettings const* const wanted = settings.get();
        return std::any_of(listed.begin(), listed.end(), [wanted](auto const& s) { return s.get() == wanted; });
    }
};

using CaptureUnitBase = CaptureUnit<ICaptureDevice, ICaptureSettings>;

// Picks, from units of the interface types, the first whose device and settings are both of the
// given Unit's types and whose device supports the capture type; an empty Unit when none does.
template <class Unit>
class Find
{
public:
    explicit Find(int captureType) : m_captureType(captureType) {}

    Unit operator()(std::vector<CaptureUnitBase> const& units) const
    {
        using Device = typename decltype(Unit::device)::element_type;
        using Settings = typename decltype(Unit::settings)::element_type;
        for (CaptureUnitBase const& unit : units) {
            if (!unit.device || !unit.settings || !(unit.device->GetSupportedCaptureType() & m_captureType))
                continue;
            auto* const device = dynamic_cast<Device*>(unit.device.get());
            auto* const settings = dynamic_cast<Settings*>(unit.settings.get());
            if (device && settings)
                return Unit(boost::intrusive_ptr<Device>(device), boost::intrusive_ptr<Settings>(settings));
        }
        return Unit();
    }

private:
    int const m_captureType;
};

} // namespace CaptureUtil
} // namespace Zanvel
