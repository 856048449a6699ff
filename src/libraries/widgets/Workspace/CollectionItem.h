#pragma once

#include "Workspace/CollectionDescribers.h"

#include <QFont>
#include <QGraphicsItem>
#include <QPixmap>
#include <QString>

class CollectionStyle;

namespace EditorCollection {

// The caption of an entry named `name`, for `lines` lines of the given width: the name's first
// lines - 1 lines whole, a line feed, then the rest elided at its left so that the last line
// ends with the end of the name.
QString captionOf(QString const& name, QFont const& font, int lines, int width);

// One entry of a stock collection on its page: the thumbnail (an outline when there is none),
// the picture of a running or failed download over it, a caption of the style's number of lines
// under it, and a frame while hovered or selected. Its tooltip is the entry's description with
// the download state. Sizes, colours and pictures come from the page's style at each paint.
//
// The status is the entry's state in its collection: 3 ready, 1 link item, 0 downloading,
// 4 download error. The scene sets the entry, thumbnail and status right after construction and
// calls retranslate() after every change of them and when the language changes; the name that
// the caption shows and the name search reads is the one of the last retranslate().
template <class T, class D>
class CollectionItem
    : public QGraphicsItem
    , public D
{
public:
    explicit CollectionItem(CollectionStyle const* style);
    ~CollectionItem() override;

    CollectionItem(CollectionItem const&) = delete;
    CollectionItem& operator=(CollectionItem const&) = delete;

    // The thumbnail and the caption's lines: every item of one scene has the same size.
    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;
    // The picture over the thumbnail: the style's for a failed or a running download, else none.
    virtual QPixmap overlay() const;
    // What the tooltip adds to the description: the download state, or nothing.
    virtual QString statusDescription() const;

    // Reads the name and the tooltip anew.
    void retranslate();

    // The entry shown; null once it has left the collection (then nothing is painted).
    T const* item() const { return entry; }
    void setItem(T const* item) { entry = item; }
    QPixmap const& thumbnail() const { return picture; }
    void setThumbnail(QPixmap const& thumbnail) { picture = thumbnail; }
    int status() const { return state; }
    void setStatus(int status) { state = status; }

    // The entry's name, and the same case-folded for the name search; empty without an entry.
    QString const& name() const { return shownName; }
    QString const& foldedName() const { return searchedName; }

private:
    // The caption's text for the painter's font: the name's first lines whole, then its end
    // elided at the left on the last line. Kept until the name, the font or the style changes.
    QString const& caption(QFont const& font, int lines, int width);

    CollectionStyle const* style;
    T const* entry = nullptr;
    QPixmap picture;
    int state = 0;
    QString shownName;
    QString searchedName;

    QString captionText;
    QString captionName;
    QFont captionFont;
    int captionLines = 0;
    int captionWidth = 0;
};

} // namespace EditorCollection

PELORIN_COLLECTION_KINDS(extern, EditorCollection::CollectionItem)
