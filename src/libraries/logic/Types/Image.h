#pragma once

#include <QPixmap>

namespace Types {

// A shared picture: records point to it, and the project bundle stores its pixels once.
class Image : public QPixmap
{
public:
    Image() = default;
    explicit Image(QPixmap const& pixmap) : QPixmap(pixmap) {}
    virtual ~Image() = default;
};

} // namespace Types
