#pragma once

#include <QHash>
#include <QIconEngine>
#include <QString>

// An icon of the theme's SVG pictures: it draws them as Qt's own SVG icons do, at the size asked
// for within the picture's proportions, and a mode or state without a picture of its own from the
// one Qt would take, through the style for the modes other than Normal. It reads the pictures
// through the theme's picture reader (ThemePictureHandler), which parses each file once for the
// whole program, and only when the icon is first drawn or measured, not when it is made. GUI
// thread, as every icon.
class ThemePictureEngine : public QIconEngine
{
public:
    void addFile(QString const& fileName, QSize const& size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, QRect const& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(QSize const& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(QSize const& size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;
    void virtual_hook(int id, void* data) override;

private:
    struct Source
    {
        QString file;
        // The mode of the picture drawn, which differs from the mode asked for when the style
        // makes the picture of that mode from it.
        QIcon::Mode mode = QIcon::Normal;
    };

    Source sourceFor(QIcon::Mode mode, QIcon::State state) const;
    // The picture's own size, read once through the theme's picture reader
    // (ThemePictureHandler); invalid when the file is no picture.
    QSize sizeOf(QString const& file) const;
    // The picture's size fitted into `size`; empty when nothing is drawn.
    QSize fitted(QString const& file, QSize const& size) const;

    // By mode and state, as added.
    QHash<int, QString> files;
    // The pictures' own sizes by file, as read: the theme's files never change while the program
    // runs, and every measure and draw of the icon asks for them.
    mutable QHash<QString, QSize> sizes;
};
