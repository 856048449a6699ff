#pragma once

#include <QTextDocument>

namespace Overlay {

// The text document of a title. Titles come from projects, drops and the clipboard, so the
// pictures their markup names load only from data URIs and the program's resources, never
// from files: a title cannot read local files or draw them into the video.
class TitleDocument : public QTextDocument
{
    Q_OBJECT

public:
    explicit TitleDocument(QObject* parent);

    // Sets the markup before the document is laid out, with an empty picture for every picture
    // from elsewhere (the layout would read those files itself).
    void setTitleHtml(QString const& html);

protected:
    QVariant loadResource(int type, QUrl const& name) override;
};

} // namespace Overlay
