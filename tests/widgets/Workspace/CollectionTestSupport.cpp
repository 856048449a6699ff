/*
 * Supplies the collection tests with names, stock items and mouse input. A ModelNames answers for
 * the "editorModel" context from its construction to its destruction, so it has to exist before
 * names are read. StockGroup::add() keeps the new item in the group and publishes a request that
 * points to it. centreOf() gives the viewport point that click() and pressAndDrag() expect, and
 * pendingDragData() then finds the drag among the direct children of its source.
 */
#include "CollectionTestSupport.h"

#include "Effect/Object.h"
#include "Import/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include "Zanvel/Core/LocalizationManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDrag>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QPixmap>
#include <QTest>

#include <utility>

namespace CollectionTest {

ModelNames::ModelNames(QMap<QString, QString> names)
    : table(std::move(names))
{
    Zanvel::Core::GetLocalizationManager().AddDomain("editorModel");
    QCoreApplication::installTranslator(this);
}

ModelNames::~ModelNames()
{
    QCoreApplication::removeTranslator(this);
}

QString ModelNames::translate(char const* context, char const* sourceText, char const*, int) const
{
    // A null string makes Qt go on to the next translator and, in the end, to the source text.
    if (QByteArray(context) != "editorModel")
        return QString();
    return table.value(QString::fromUtf8(sourceText));
}

template <class T>
T const* StockGroup<T>::add(std::string const& tag, std::deque<std::string> const& categoryIds, int status,
                            QColor const& thumbnail)
{
    items.push_back(std::make_unique<T>());
    // The object is on the heap, so this address stays valid when the vector grows.
    T* const item = items.back().get();
    item->tag = tag;
    item->description = "desc " + tag;
    Types::Image image;
    if (thumbnail.isValid())
    {
        QPixmap picture(160, 90);
        picture.fill(thumbnail);
        image = Types::Image(picture);
    }
    EditorCollection::RegisterItemRequest<T> request{};
    request.target = item;
    // Points to a local, so it is valid only until add() returns.
    request.image = thumbnail.isValid() ? &image : nullptr;
    request.categories = categoryIds;
    request.status = status;
    this->publish(request);
    return item;
}

// add() is defined in this source file, so a further item type needs its own line here to link.
template class StockGroup<Transition::Object>;
template class StockGroup<Overlay::Preset>;
template class StockGroup<Effect::Object>;
template class StockGroup<Import::Object>;

void pressAndDrag(QGraphicsView* view, QPoint from)
{
    QWidget* const viewport = view->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    int const distance = QApplication::startDragDistance();
    for (int step = 1; step <= 3; ++step)
    {
        QMouseEvent move(QEvent::MouseMove, from + QPoint(step * distance, step), viewport->mapToGlobal(from),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(3 * distance, 3));
}

void click(QGraphicsView* view, QPoint at, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, at);
}

QPoint centreOf(QGraphicsView* view, QGraphicsItem const* item)
{
    QRectF const bounds = item->sceneBoundingRect();
    // Measured from the top edge, not the middle, because the thumbnail is in the upper part of
    // the item.
    return view->mapFromScene(QPointF(bounds.center().x(), bounds.top() + 20));
}

QMimeData const* pendingDragData(QWidget* dragSource)
{
    QList<QDrag*> const drags = dragSource->findChildren<QDrag*>(QString(), Qt::FindDirectChildrenOnly);
    return drags.isEmpty() ? nullptr : drags.last()->mimeData();
}

} // namespace CollectionTest
