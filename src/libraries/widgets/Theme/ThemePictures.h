#pragma once

#include <QHash>
#include <QMutex>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>

class QPainter;
class QSvgRenderer;

// The theme's SVG pictures, each file parsed once for the whole run, when it is first asked for,
// and kept: every icon and image reader that shows the picture draws it from that one document.
// The theme's files never change while the program runs. Any thread.
class ThemePictures
{
public:
    static ThemePictures& shared();

    // The picture's own size, as its SVG gives it; invalid when the file is no picture.
    QSize size(QString const& path);
    bool isPicture(QString const& path);
    // Draws the picture into `bounds` of the painter, or over its whole viewport when `bounds`
    // is null; nothing when the file is no picture.
    void draw(QString const& path, QPainter& painter, QRectF const& bounds = QRectF());

private:
    QSvgRenderer& document(QString const& path);

    QMutex lock;
    // Guarded by `lock`, as is the drawing from them. An invalid document for a file that is no
    // picture.
    QHash<QString, std::shared_ptr<QSvgRenderer>> documents;
};
