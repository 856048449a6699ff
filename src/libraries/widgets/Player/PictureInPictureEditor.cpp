/*
 * Puts the clip's picture on the edit scene as a resizable item and reads its place back as an
 * effect. load() fetches the picture and place() builds the item with its handles, whose moves and
 * resizes are reported through sendChanged(). store() converts the item's scene geometry into
 * fractions of the frame and remembers the result in `cached`. A later load() of an equal effect
 * therefore returns early and leaves the item alone, until reset() empties the cache.
 */
#include "Player/PictureInPictureEditor.h"

#include "ui_PictureInPictureTopPanel.h"

#include "Edit/SceneEditor.h"

#include "Effect/PictureInPicture.h"
#include "PixmapItem.h"
#include "ResizeDecorator.h"
#include "SceneHelper.h"
#include "Timeline/Clip.h"
#include "Types/Image.h"
#include "Zanvel/Util/ExclusiveClient.h"

#include <QGraphicsScene>
#include <QTransform>

#include <mutex>

namespace {

// The picture shows the clip with its other effects, over the whole frame and opaque.
unsigned constexpr twoTrackGroup = 32769;
unsigned constexpr opacityGroup = 16;

// Without a helper or scene the size is empty; load() then places nothing and store() returns a
// default effect.
QSizeF frameOf(SceneHelper* helper)
{
    QGraphicsScene* const scene = helper != nullptr ? helper->scene() : nullptr;
    return scene != nullptr ? scene->sceneRect().size() : QSizeF();
}

bool fuzzyEqual(double a, double b)
{
    // qFuzzyCompare() is relative and fails next to zero: 0 and 1e-13 differ for it. The null test
    // accepts such a pair, which matters for offsets at the frame's edge.
    return (qFuzzyIsNull(a) && qFuzzyIsNull(b)) || qFuzzyCompare(a, b);
}

} // namespace

bool isEqual(Effect::PictureInPicture const& a, Effect::PictureInPicture const& b)
{
    if (&a == &b)
        return true;
    return a.fadeInTime == b.fadeInTime && a.fadeOutTime == b.fadeOutTime && a.keepAspect == b.keepAspect &&
           fuzzyEqual(a.offsetX, b.offsetX) && fuzzyEqual(a.offsetY, b.offsetY) && fuzzyEqual(a.scaleX, b.scaleX) &&
           fuzzyEqual(a.scaleY, b.scaleY);
}

PictureInPictureEditor::PictureInPictureEditor(Zanvel::Util::ExclusiveClient* sceneClient, QObject* parent)
    : Message::Details::Agent("PictureInPictureEditor")
    , AbstractEffectEditor(sceneClient, parent)
    , page(new QWidget)
    , ui(new Ui::PictureInPictureTopPanel)
{
    ui->setupUi(page);
    connect(ui->label, &ZLabel::clicked, ui->keepCheckBox, [this] { ui->keepCheckBox->animateClick(); });
}

PictureInPictureEditor::~PictureInPictureEditor() = default;

void PictureInPictureEditor::retranslate()
{
    // The panel owns the page and may delete it first; the QPointer is then null.
    if (page != nullptr)
        ui->retranslateUi(page);
}

QWidget* PictureInPictureEditor::topPage() const
{
    return page.data();
}

bool PictureInPictureEditor::validateCache(Effect::PictureInPicture const* effect) const
{
    // A null effect never counts as a match, so load() without an effect places the defaults anew
    // each time.
    if (effect != nullptr && cached != nullptr && isEqual(*effect, *cached))
        return true;
    cached.reset(effect != nullptr ? new Effect::PictureInPicture(*effect) : nullptr);
    return false;
}

void PictureInPictureEditor::load(Timeline::Clip const* clip, Effect::Object const* effect)
{
    auto const* const pip = dynamic_cast<Effect::PictureInPicture const*>(effect);
    // The type is tested first, so an effect of another mode returns without touching the cache.
    if ((effect != nullptr && pip == nullptr) || validateCache(pip))
        return;
    Effect::PictureInPicture const shown = pip != nullptr ? *pip : Effect::PictureInPicture();
    std::lock_guard<PictureInPictureEditor> const lock(*this);
    if (sceneClient != nullptr)
        sceneClient->use();
    // Read after use(), and isInUse() is asked before placing: nothing goes on the scene unless
    // the client holds it and the frame has a size.
    QSizeF const frame = frameOf(sceneHelper);
    QPixmap const picture = clipPicture(clip, QSize(int(frame.width()), int(frame.height())));
    if (sceneClient != nullptr && sceneClient->isInUse() && !frame.isEmpty())
        place(shown, picture, frame);
}

// The clip's own picture at the edit time, stretched over the frame; black when there is none.
QPixmap PictureInPictureEditor::clipPicture(Timeline::Clip const* clip, QSize size)
{
    QPixmap picture(size);
    // A new QPixmap has undefined content, so it is filled at once; the black remains on every
    // path that gets no image.
    picture.fill(Qt::black);
    if (clip == nullptr || clip->range == nullptr || size.isEmpty())
        return picture;
    Types::Image const* const image =
        requestSnapshot(clip->range, SceneEditor::clipEditTime(clip), {twoTrackGroup, opacityGroup}, true);
    if (image != nullptr)
    {
        if (!image->isNull())
            picture = image->scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // The snapshot belongs to this method and is deleted even when it is a null image.
        delete image;
    }
    return picture;
}

void PictureInPictureEditor::place(Effect::PictureInPicture const& effect, QPixmap const& picture, QSizeF frame)
{
    resetScene();
    // Set before the box is connected to the new decorator, which receives the same value through
    // its constructor.
    ui->keepCheckBox->setChecked(effect.keepAspect);
    item = new PixmapItem(picture, nullptr);
    // Qt applies the left factor first, so the offset is not scaled. In a frame 1920 wide, scale
    // 0.5 and offset 0.25 give a picture 960 wide at x 480; in the reverse order it would sit at
    // 240.
    item->setTransform(QTransform::fromScale(effect.scaleX, effect.scaleY) *
                       QTransform::fromTranslate(frame.width() * effect.offsetX, frame.height() * effect.offsetY));
    // The helper is not null here: load() calls this only with a non-empty frame, which frameOf()
    // can only get from a helper.
    QObject* const styling = sceneHelper->stylingObject();
    item->setStylingObject(styling);
    decorator = new ResizeDecorator(item, nullptr, effect.keepAspect);
    decorator->setAvailableHandles(
        {Qt::TopLeftSection, Qt::TopRightSection, Qt::BottomRightSection, Qt::BottomLeftSection});
    decorator->setStylingObject(styling);
    connect(ui->keepCheckBox, &QCheckBox::toggled, decorator, &ResizeDecorator::setPreserveAspect);
    connect(decorator, &ResizeDecorator::itemResized, this, &AbstractEffectEditor::sendChanged);
    connect(decorator, &ResizeDecorator::itemMoved, this, &AbstractEffectEditor::sendChanged);
    sceneHelper->addItem(decorator);
}

// Fractions of the frame, unclamped: a picture moved partly out gives offsets beyond the frame.
Effect::Object* PictureInPictureEditor::store()
{
    QSizeF const frame = frameOf(sceneHelper);
    if (item == nullptr || decorator == nullptr || frame.isEmpty())
        return new Effect::PictureInPicture;
    // scenePos() maps the item's origin through its transform, so it includes the translation set
    // by place(), which pos() would miss. In a frame 1920 wide, an origin at 480 gives offset
    // 0.25.
    QPointF const origin = item->scenePos();
    QRectF const bounds = item->sceneBoundingRect();
    auto* const effect = new Effect::PictureInPicture;
    effect->offsetX = origin.x() / frame.width();
    effect->offsetY = origin.y() / frame.height();
    effect->scaleX = bounds.width() / frame.width();
    effect->scaleY = bounds.height() / frame.height();
    effect->keepAspect = ui->keepCheckBox->isChecked();
    cached = std::make_unique<Effect::PictureInPicture>(*effect);
    return effect;
}

void PictureInPictureEditor::resetScene()
{
    if (decorator != nullptr && sceneHelper != nullptr)
        sceneHelper->deleteItemLater(decorator);
    // Cleared at once although the deletion comes later, so that store() and pictureItem() no
    // longer reach the old item.
    decorator = nullptr;
    item = nullptr;
}

void PictureInPictureEditor::reset()
{
    // If the cache stayed, loading an equal effect after the reset would return early and show no
    // picture.
    cached.reset();
    resetScene();
    if (sceneClient != nullptr)
        sceneClient->finalize();
}

PixmapItem* PictureInPictureEditor::pictureItem() const
{
    return item.data();
}
