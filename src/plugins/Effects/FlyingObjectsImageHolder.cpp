/*
 * Turns a flying-objects preset into a shared picture handle: the preset's number gives a file
 * name, the file gives a QImage, and a Handler keeps that image alive beside the raw pointer into
 * it. GetHandler() caches the handles in the single holder, so the file is read on the first
 * request only.
 */
#include "Effects/FlyingObjectsImageHolder.h"

#include "Settings/Settings.h"

#include <QStringList>

namespace Effect {

FlyingObjectsImageHolder::Handler::Handler(QImage image)
    : m_image(std::move(image))
{
    // The engine reads straight-alpha BGRA rows, which is what a PNG with alpha loads as; a
    // picture stored otherwise is brought into that form once here.
    if (!m_image.isNull() && m_image.format() != QImage::Format_ARGB32)
        m_image = m_image.convertToFormat(QImage::Format_ARGB32);
    width = m_image.width();
    height = m_image.height();
    // constBits() does not detach, so the pointer refers to the very buffer m_image holds. It has
    // to be taken after the conversion above, which replaces that buffer.
    pixels = m_image.isNull() ? nullptr : m_image.constBits();
}

FlyingObjectsImageHolder& FlyingObjectsImageHolder::instance()
{
    static FlyingObjectsImageHolder holder;
    return holder;
}

boost::shared_ptr<FlyingObjectsImageHolder::ImgHandler const> FlyingObjectsImageHolder::GetHandler(
    FlyingObjects::Presets preset)
{
    auto const cached = m_cache.find(preset);
    if (cached != m_cache.end())
        return cached->second;
    boost::shared_ptr<ImgHandler const> const handler(new Handler(GetImg(preset)));
    m_cache.emplace(preset, handler);
    return handler;
}

QImage FlyingObjectsImageHolder::GetImg(FlyingObjects::Presets preset)
{
    QString const name = fileName(static_cast<int>(preset));
    if (name.isEmpty())
        return QImage();
    return QImage(::Settings::flyingObjectsPath() + name, "PNG");
}

QString FlyingObjectsImageHolder::fileName(int preset)
{
    // The position in the list is the preset's number, so the order has to match
    // FlyingObjects::Presets: index 5 is "ghost2.png".
    static QStringList const files = {
        QStringLiteral("leaf2.png"), QStringLiteral("baloon.png"), QStringLiteral("bunny.png"),
        QStringLiteral("cupid2.png"), QStringLiteral("gift box.png"), QStringLiteral("ghost2.png"),
        QStringLiteral("heart.png"), QStringLiteral("envelope2.png"), QStringLiteral("paper plane.png"),
        QStringLiteral("umbrella.png"), QStringLiteral("rose2.png"), QStringLiteral("flower1.png"),
        QStringLiteral("star.png"), QStringLiteral("air baloon.png"), QStringLiteral("snowflake3.png"),
        QStringLiteral("snowflake2.png"),
    };
    return preset >= 0 && preset < files.size() ? files.at(preset) : QString();
}

} // namespace Effect
