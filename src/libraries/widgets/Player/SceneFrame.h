#pragma once

#include <QPointer>
#include <QRectF>
#include <QSizeF>

class CadreItem;
class ResizeDecorator;
class SceneHelper;

namespace Types {
class Rect;
} // namespace Types

// One frame of a scene tool on the player's edit scene: a CadreItem inside a resize decorator
// with handles at its four corners, kept inside the picture. The frame remembers the helper it
// was put on and always leaves the scene through it: after the event by release(), at once when
// the frame itself goes. Items that the scene deleted with itself are not touched again.
class SceneFrame
{
public:
    SceneFrame();
    ~SceneFrame();
    SceneFrame(SceneFrame const&) = delete;
    SceneFrame& operator=(SceneFrame const&) = delete;

    // Takes a frame already there off, then puts a new frame over `rect` (scene pixels) on the
    // helper's scene, selected or not; null, and no frame, without a helper or scene.
    ResizeDecorator* show(SceneHelper* helper, QRectF const& rect, bool preserveAspect, bool selected);
    // Takes the frame off the scene, to be deleted after the event; whether it was selected.
    bool release();

    bool exists() const { return !handles.isNull(); }
    bool isSelected() const;
    ResizeDecorator* decorator() const;
    // The frame's rectangle on the scene after the user's moves and resizes; empty without one.
    QRectF sceneRect() const;

    // The rectangle of fractions of the picture in scene pixels.
    static QRectF toScene(Types::Rect const& rect, QSizeF const& scene);
    // The scene rectangle as fractions of the picture.
    static Types::Rect fromScene(QRectF const& rect, QSizeF const& scene);
    // A rectangle read from a project, fit for the picture: edges outside 0..1 are brought onto
    // it, edges given the wrong way round are swapped, and a rectangle with an edge that is not
    // a number is replaced by `fallback`.
    static Types::Rect withinPicture(Types::Rect const& rect, Types::Rect const& fallback);
    // Whether the frame is too small to write: under one scene pixel wide or high.
    static bool isTooSmall(QRectF const& rect);
    // Whether the two rectangles of fractions show the same frame: left, top, width and height
    // each equal but for a relative 1e-12.
    static bool sameFrame(Types::Rect const& one, Types::Rect const& other);

private:
    QPointer<SceneHelper> helper;
    QPointer<ResizeDecorator> handles;
    QPointer<CadreItem> frame;
};
