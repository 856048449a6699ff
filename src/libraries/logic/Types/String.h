#pragma once

#include <QString>

namespace Types {

// A shared text: controllers keep one object per text and records point to it, so the
// pointer is the text's identity.
class String : public QString
{
public:
    String() = default;
    explicit String(QString const& text) : QString(text) {}
};

} // namespace Types
