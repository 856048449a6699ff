#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QScreen>
#include <QWidget>

// The picture as the X server shows it inside the widget: what a person sees there, OpenGL
// windows included, which a widget's own grab() leaves out.
inline QImage shownIn(QWidget const* widget)
{
    QPoint const corner = widget->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, corner.x(), corner.y(), widget->width(), widget->height())
        .toImage();
}
