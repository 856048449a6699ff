#pragma once

#include <QGraphicsSvgItem>
#include <QPen>

#include <boost/shared_ptr.hpp>

class QImage;
class SvgDocument;

// An animated SVG title on the player picture and in rendered video. It plays the opening of its
// document at the animation speed, holds the full view and plays the closing part so that it
// ends with the item's duration.
class TitleSvgItem : public QGraphicsSvgItem
{
    Q_OBJECT
    Q_PROPERTY(int currentTime READ currentTime WRITE setCurrentTime)

public:
    enum { Type = UserType + 1 };

    explicit TitleSvgItem(QString const& text);
    ~TitleSvgItem() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

    int currentTime() const { return currentTime_; }
    void setDuration(int ms) { duration_ = ms; }
    int duration() const { return duration_; }
    void setAnimationSpeed(double speed) { animationSpeed_ = speed; }
    double animationSpeed() const { return animationSpeed_; }

    int documentDuration() const;
    int documentFullViewTime() const;
    // The document time (ms) that the current item time shows.
    int documentTime() const;

    // The pen's colour becomes the title's fill and stroke colour.
    void setLineParams(QPen const& pen);
    QPen lineParams() const { return lineParams_; }

    void setStylingObject(QObject* object) { stylingObject_ = object; }
    QObject* stylingObject() const { return stylingObject_; }
    bool highlighted() const { return highlighted_; }
    void setPaintOnImage(bool on) { paintOnImage_ = on; }
    bool paintOnImage() const { return paintOnImage_; }

    QString toSvgText() const { return text_; }

signals:
    void geometryChanged();
    void documentChanged();

public slots:
    void setSize(QSizeF size);
    void setCurrentTime(int ms) { currentTime_ = ms; }
    void setHighlight(bool on) { highlighted_ = on; }

private:
    void paintClipped(QPainter* painter, int time);

    QString text_;
    boost::shared_ptr<SvgDocument> document_;
    boost::shared_ptr<SvgDocument> clippingDocument_;
    int currentTime_ = 0;
    int duration_ = 0;
    double animationSpeed_ = 1.0;
    QPen lineParams_;
    bool paintOnImage_ = false;
    boost::shared_ptr<QImage> offscreen_;
    QObject* stylingObject_ = nullptr;
    bool highlighted_ = false;
};
