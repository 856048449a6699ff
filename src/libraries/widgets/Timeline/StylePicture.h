#pragma once

#include <QPixmap>
#include <QString>

// A picture that a style sheet names by its path, read when it is first asked for rather than
// when the sheet polishes its widget: most of the timeline's pictures only show on clips. A path
// that names no picture gives a null one; a new path is read at the next request. GUI thread.
class StylePicture
{
public:
    QString path() const;
    void setPath(QString const& path);
    QPixmap picture() const;

private:
    QString source;
    mutable QPixmap read;
    mutable bool isRead = false;
};
