/*
 * Keeps the style values that the scene reads, and asks for a new layout through needArrangeItems
 * when a size, a colour or the view's own extent changes.
 */
#include "Workspace/CollectionView.h"

#include <algorithm>

CollectionView::CollectionView(QWidget* parent)
    : QGraphicsView(parent)
{
}

CollectionView::~CollectionView() = default;

// Generates one setter per integer row, holding the value to the row's range: for textStrings (1
// to 16), 0 is stored as 1 and 40 as 16. The signal goes out even when the stored value stays the
// same.
#define PELORIN_COLLECTION_METRIC_SETTER(getter, Name, initial, least, most)                                 \
    void CollectionView::set##Name(int value)                                                                \
    {                                                                                                        \
        getter##Value = std::clamp(value, least, most);                                                      \
        emit needArrangeItems();                                                                             \
    }
PELORIN_COLLECTION_STYLE_METRICS(PELORIN_COLLECTION_METRIC_SETTER)
#undef PELORIN_COLLECTION_METRIC_SETTER

void CollectionView::setTextNormalColor(QColor const& value)
{
    textNormalColorValue = value;
    emit needArrangeItems();
}

void CollectionView::setTextHoverColor(QColor const& value)
{
    textHoverColorValue = value;
    emit needArrangeItems();
}

void CollectionView::setTextPressedColor(QColor const& value)
{
    textPressedColorValue = value;
    emit needArrangeItems();
}

void CollectionView::setInAccessiblePixmap(QPixmap const& value)
{
    inAccessiblePixmapValue = value;
}

void CollectionView::setErroredPixmap(QPixmap const& value)
{
    erroredPixmapValue = value;
}

QSize CollectionView::sizeHint() const
{
    // The frame counts on both sides: a frame 1 wide gives 2 by 2.
    return {2 * frameWidth(), 2 * frameWidth()};
}

void CollectionView::resizeEvent(QResizeEvent* event)
{
    // The base adjusts the view to its new size first, so that the arrangement starts from it.
    QGraphicsView::resizeEvent(event);
    emit needArrangeItems();
}
