#pragma once

#include <QHash>
#include <QMutex>
#include <QSize>
#include <QString>

#include <memory>

class QIODevice;
class QPainter;
class QSvgRenderer;

// The theme's SVG pictures, each file parsed once for the whole run, when it is first drawn, and
// kept: every icon and image reader that shows the picture draws it from that one document. Its
// size is learnt without parsing when the root element states it plainly in pixels, as the
// theme's pictures do: the style sheet asks for the size of every picture that a rule names as
// it styles a widget, long before it draws any. The theme's files never change while the program
// runs. Any thread.
class ThemePictures
{
public:
    static ThemePictures& shared();

    // The picture's own size, as its SVG gives it; invalid when the file is no picture. A file
    // whose root element states a size is taken at its word until it is drawn: the first bytes
    // of `file`, the picture open for reading, tell it without parsing the document.
    QSize size(QString const& path, QIODevice& file);
    bool isPicture(QString const& path);
    // Draws the picture over the painter's whole viewport; nothing when the file is no picture.
    void draw(QString const& path, QPainter& painter);

private:
    QSvgRenderer& document(QString const& path);

    QMutex lock;
    // Guarded by `lock`, as is the drawing from them. An invalid document for a file that is no
    // picture.
    QHash<QString, std::shared_ptr<QSvgRenderer>> documents;
    // Guarded by `lock`: the sizes stated by files not parsed yet.
    QHash<QString, QSize> statedSizes;
};
