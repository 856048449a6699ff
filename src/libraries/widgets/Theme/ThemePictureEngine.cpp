/*
 * Serves an icon's pixmaps from picture files that are registered by mode and state. paint
 * converts its rectangle to device pixels and asks pixmap, which lets sourceFor choose a file,
 * fits the picture's size into the wanted one, and reads, styles and caches the result. Sizes read
 * from the files are remembered, and a file without a valid size is passed over as if it had not
 * been added.
 */
#include "Theme/ThemePictureEngine.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <array>

namespace {

int keyOf(QIcon::Mode mode, QIcon::State state)
{
    // The state is 0 or 1 and the mode sits above it, so keys never collide: Disabled (1) with Off
    // (1) gives 17.
    return (int(mode) << 4) | int(state);
}

QIcon::State otherState(QIcon::State state)
{
    return state == QIcon::On ? QIcon::Off : QIcon::On;
}

// Where a mode and state without a picture of its own takes one, in Qt's order: first the
// mode's own pictures and its close kin, then the rest.
enum class Kin { Asked, Opposite, Normal, Active, Disabled, Selected };

// One step of the search, relative to the mode and state asked for.
struct Choice
{
    Kin mode;
    bool otherState;
};

// For Disabled this tries Disabled, Normal and Active in the asked state, then the same three in
// the other state, and Selected last. Both tables need the same length, as sourceFor picks one of
// them in a single expression.
constexpr std::array<Choice, 8> dimmedChoices{{{Kin::Asked, false}, {Kin::Normal, false}, {Kin::Active, false},
                                               {Kin::Asked, true}, {Kin::Normal, true}, {Kin::Active, true},
                                               {Kin::Opposite, false}, {Kin::Opposite, true}}};
constexpr std::array<Choice, 8> litChoices{{{Kin::Asked, false}, {Kin::Opposite, false}, {Kin::Asked, true},
                                            {Kin::Opposite, true}, {Kin::Disabled, false}, {Kin::Selected, false},
                                            {Kin::Disabled, true}, {Kin::Selected, true}}};

QIcon::Mode opposite(QIcon::Mode mode)
{
    switch (mode)
    {
    case QIcon::Normal:
        return QIcon::Active;
    case QIcon::Active:
        return QIcon::Normal;
    case QIcon::Disabled:
        return QIcon::Selected;
    case QIcon::Selected:
        return QIcon::Disabled;
    }
    return QIcon::Normal;
}

QIcon::Mode modeOf(Kin kin, QIcon::Mode asked)
{
    switch (kin)
    {
    case Kin::Asked:
        return asked;
    case Kin::Opposite:
        return opposite(asked);
    case Kin::Normal:
        return QIcon::Normal;
    case Kin::Active:
        return QIcon::Active;
    case Kin::Disabled:
        return QIcon::Disabled;
    case Kin::Selected:
        return QIcon::Selected;
    }
    return asked;
}

QPixmap styledFor(QIcon::Mode mode, QPixmap const& picture)
{
    // A widget style exists only under a QApplication; with any other application object the
    // picture is used unstyled.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return picture;
    QStyleOption option(0);
    option.palette = QGuiApplication::palette();
    QPixmap const styled = QApplication::style()->generatedIconPixmap(mode, picture, &option);
    return styled.isNull() ? picture : styled;
}

} // namespace

void ThemePictureEngine::addFile(QString const& fileName, QSize const&, QIcon::Mode mode, QIcon::State state)
{
    // The size hint is ignored because the file states its own size. The absolute path keeps the
    // file reachable if the working directory changes later.
    if (!fileName.isEmpty())
        files.insert(keyOf(mode, state), QFileInfo(fileName).absoluteFilePath());
}

void ThemePictureEngine::paint(QPainter* painter, QRect const& rect, QIcon::Mode mode, QIcon::State state)
{
    QSize size = rect.size();
    // On a device with ratio 2, a 16x16 rectangle asks for 32x32 pixels.
    if (painter->device() != nullptr)
        size *= painter->device()->devicePixelRatioF();
    painter->drawPixmap(rect, pixmap(size, mode, state));
}

QPixmap ThemePictureEngine::pixmap(QSize const& size, QIcon::Mode mode, QIcon::State state)
{
    Source const source = sourceFor(mode, state);
    QSize const drawn = fitted(source.file, size);
    if (drawn.isEmpty())
        return QPixmap();
    // Both modes are in the key, since the same file looks different when it is borrowed for
    // another mode. The state is left out: it only affects which file is chosen.
    QString const cacheKey = QStringLiteral("theme-picture:%1:%2x%3:%4:%5")
                                 .arg(source.file)
                                 .arg(drawn.width())
                                 .arg(drawn.height())
                                 .arg(int(mode))
                                 .arg(int(source.mode));
    QPixmap picture;
    if (QPixmapCache::find(cacheKey, &picture))
        return picture;
    QImageReader reader(source.file);
    // Set before reading, so that a vector picture is rendered at the final size instead of being
    // scaled afterwards.
    reader.setScaledSize(drawn);
    picture = QPixmap::fromImage(reader.read());
    if (picture.isNull())
        return picture;
    // Only a borrowed picture is styled: a Normal picture used for Disabled gets the style's
    // disabled look, a file added for Disabled is shown as it is.
    if (source.mode != mode && mode != QIcon::Normal)
        picture = styledFor(mode, picture);
    QPixmapCache::insert(cacheKey, picture);
    return picture;
}

QSize ThemePictureEngine::actualSize(QSize const& size, QIcon::Mode mode, QIcon::State state)
{
    QSize const drawn = fitted(sourceFor(mode, state).file, size);
    return drawn.isEmpty() ? QSize() : drawn;
}

QString ThemePictureEngine::key() const
{
    return QStringLiteral("tsvg");
}

QIconEngine* ThemePictureEngine::clone() const
{
    return new ThemePictureEngine(*this);
}

void ThemePictureEngine::virtual_hook(int id, void* data)
{
    if (id == QIconEngine::IsNullHook)
    {
        bool& isNull = *static_cast<bool*>(data);
        // Uses the same size test as sourceFor, so an icon whose files are all unreadable counts
        // as null, as does one without files.
        isNull = std::none_of(files.cbegin(), files.cend(),
                              [this](QString const& file) { return sizeOf(file).isValid(); });
        return;
    }
    QIconEngine::virtual_hook(id, data);
}

// Returns the file with the mode it was registered for, which tells pixmap whether it was
// borrowed; the result is empty when no choice fits.
ThemePictureEngine::Source ThemePictureEngine::sourceFor(QIcon::Mode mode, QIcon::State state) const
{
    bool const dimmed = mode == QIcon::Disabled || mode == QIcon::Selected;
    for (Choice const& choice : dimmed ? dimmedChoices : litChoices)
    {
        QIcon::Mode const taken = modeOf(choice.mode, mode);
        QString const file = files.value(keyOf(taken, choice.otherState ? otherState(state) : state));
        if (!file.isEmpty() && sizeOf(file).isValid())
            return {file, taken};
    }
    return {};
}

QSize ThemePictureEngine::sizeOf(QString const& file) const
{
    auto known = sizes.constFind(file);
    // Invalid sizes are stored too, so an unreadable file is opened for its size only once.
    if (known == sizes.constEnd())
        known = sizes.insert(file, QImageReader(file).size());
    return *known;
}

QSize ThemePictureEngine::fitted(QString const& file, QSize const& size) const
{
    if (file.isEmpty())
        return QSize();
    QSize drawn = sizeOf(file);
    // A 16x8 picture asked for at 32x32 gives 32x16. A 0x0 size is left alone, because scaling it
    // would return the wanted size and hide that it is empty.
    if (!drawn.isNull())
        drawn.scale(size, Qt::KeepAspectRatio);
    return drawn;
}
