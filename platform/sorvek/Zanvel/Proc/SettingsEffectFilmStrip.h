#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// The picture on a film strip of one of three variants.
class SettingsEffectFilmStrip : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectFilmStrip";

    std::string const& GetClassId() const override { return CLASS_ID; }

    enum Type
    {
        Classic = 1,
        Wide = 2,
        Vertical = 3,
    };

    void SetType(Type value) { type_ = value; }
    Type GetType() const { return type_; }

private:
    Type type_ = Classic;
};

} // namespace Proc
} // namespace Zanvel
