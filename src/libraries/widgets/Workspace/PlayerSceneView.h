#pragma once

#include <QGraphicsView>
#include <QPen>
#include <QPixmap>
#include <QPointer>

class SceneHelper;

// The graphics view on the player's scene page: it shows the edit scene of the scene helper
// fitted into the view over the edited clip's picture, tells the helper the view scale so that
// handles keep their size on screen, reports whether an editor holds the scene (edit mode), and
// lends the items on the scene its four pens, which the theme colours. GUI thread only.
class PlayerSceneView : public QGraphicsView
{
    Q_OBJECT
    Q_PROPERTY(QColor decoratorPenColor READ decoratorPenColor WRITE setDecoratorPenColor)
    Q_PROPERTY(QColor decoratorSelectedPenColor READ decoratorSelectedPenColor WRITE setDecoratorSelectedPenColor)
    Q_PROPERTY(QPen decoratorPen READ decoratorPen WRITE setDecoratorPen)
    Q_PROPERTY(QPen decoratorSelectedPen READ decoratorSelectedPen WRITE setDecoratorSelectedPen)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor)
    Q_PROPERTY(QColor strokeSelectedColor READ strokeSelectedColor WRITE setStrokeSelectedColor)
    Q_PROPERTY(QPen strokePen READ strokePen WRITE setStrokePen)
    Q_PROPERTY(QPen strokeSelectedPen READ strokeSelectedPen WRITE setStrokeSelectedPen)

public:
    explicit PlayerSceneView(QWidget* parent = nullptr);

    // Shows the helper's scene, none when null; the view does not own the helper.
    void setSceneHelper(SceneHelper* helper);

    bool editMode() const { return edit; }
    void setEditMode(bool mode);
    // Whether an editor holds the helper's scene now.
    bool isEditInProgress() const;

    QColor decoratorPenColor() const { return decorator.color(); }
    void setDecoratorPenColor(QColor const& color) { decorator = dashedPen(color); }
    QColor decoratorSelectedPenColor() const { return selectedDecorator.color(); }
    void setDecoratorSelectedPenColor(QColor const& color) { selectedDecorator = dashedPen(color); }
    QPen decoratorPen() const { return decorator; }
    void setDecoratorPen(QPen const& pen) { decorator = pen; }
    QPen decoratorSelectedPen() const { return selectedDecorator; }
    void setDecoratorSelectedPen(QPen const& pen) { selectedDecorator = pen; }
    QColor strokeColor() const { return stroke.color(); }
    void setStrokeColor(QColor const& color) { recolor(stroke, color); }
    QColor strokeSelectedColor() const { return selectedStroke.color(); }
    void setStrokeSelectedColor(QColor const& color) { recolor(selectedStroke, color); }
    QPen strokePen() const { return stroke; }
    void setStrokePen(QPen const& pen) { stroke = pen; }
    QPen strokeSelectedPen() const { return selectedStroke; }
    void setStrokeSelectedPen(QPen const& pen) { selectedStroke = pen; }

signals:
    void editModeChanged(bool mode);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void drawBackground(QPainter* painter, QRectF const& rect) override;

private slots:
    void updateView();
    void setBackground(QPixmap pixmap);
    void updateBackground();
    void onSceneClientChanged(QObject* client);
    void onSceneRectChanged(QRectF rect);

private:
    static QPen dashedPen(QColor const& color);
    static void recolor(QPen& pen, QColor const& color);

    QPointer<SceneHelper> helper;
    QPixmap background;
    bool edit = false;
    QPen decorator;
    QPen selectedDecorator;
    QPen stroke;
    QPen selectedStroke;
};
