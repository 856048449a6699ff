/*
 * Checks how a record that the program drags to itself is turned back into an object. Helpers
 * serialize a record to XML bytes and wrap them in mime data under a given format. The first test
 * reads such data back, directly and through a scene event; the second changes the source, format,
 * size, content or class and expects a refusal.
 */
#include "Timeline/MimeUtils.h"

#include "Effect/Object.h"
#include "Import/Object.h"
#include "Media/File.h"
#include "Types/String.h"
#include "serialize/FormatterQDS.h"
#include "serialize/ISerializer.h"
#include "serialize/LocalContentReceiver.h"

#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QString const format = Import::Object::mimeType;

QByteArray archiveOf(Serialize::ISerializable const* record)
{
    QByteArray xml;
    QMap<QString, QByteArray> images;
    Serialize::LocalContentReceiver receiver(images);
    std::unique_ptr<Serialize::IFormatter> formatter(Serialize::MakeFormatter(xml, receiver));
    std::unique_ptr<Serialize::ISerializer> writer(Serialize::ISerializer::MakeSerializer(*formatter));
    *writer & record;
    // The serializer was made on the formatter, and the formatter on xml, so they are ended in
    // that order before the bytes are returned.
    writer.reset();
    formatter.reset();
    return xml;
}

QByteArray stockItem()
{
    Import::Object item;
    item.location = "/music/song.mp3";
    item.type = Import::Object::FILE;
    return archiveOf(&item);
}

std::unique_ptr<QMimeData> carrying(QByteArray const& bytes, QString const& as = format)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(as, bytes);
    return data;
}

} // namespace

TEST(PrivateDrag, ARecordFromThisProgramIsReadAsItsClass)
{
    QWidget source;
    // The mime data keeps ownership here; the calls below get a plain pointer to it.
    auto const data = carrying(stockItem());
    std::unique_ptr<Import::Object> const item = MimeUtils::objectFromPrivateDrag<Import::Object>(data.get(), &source, format);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->location, "/music/song.mp3");
    EXPECT_TRUE(MimeUtils::isPrivateDrag(data.get(), &source, format));

    // The event supplies both the data and the source widget, so this overload needs only the
    // format.
    QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDrop);
    event.setMimeData(data.get());
    event.setSource(&source);
    EXPECT_TRUE(MimeUtils::isPrivateDrag(&event, format));
    EXPECT_TRUE(MimeUtils::objectFromPrivateDrag<Import::Object>(&event, format));
}

// Every doubt gives null: a foreign drag, another format, too many bytes, a damaged or hostile
// archive, another class, or a record whose texts would outlive their storage.
TEST(PrivateDrag, AnythingDoubtfulIsRefused)
{
    QWidget source;
    Types::String const path(QStringLiteral("/clips/a.mp4"));
    Media::File file;
    // The file holds a pointer to the text, which is why the text is declared first and outlives
    // it.
    file.path = &path;
    QByteArray padded = stockItem();
    // The padding goes inside the location text, so the XML stays well formed and the size is what
    // rules the record out.
    padded.insert(padded.indexOf("/music"), QByteArray(MimeUtils::maximumPrivateDragSize, 'x'));
    struct Case
    {
        char const* why;
        QByteArray bytes;
        QObject const* source;
        QString as;
    } const cases[] = {
        {"foreign drag", stockItem(), nullptr, format},
        {"other format", stockItem(), &source, QStringLiteral("x-application/EffectObject-serialized")},
        {"empty", QByteArray(), &source, format},
        {"too large", padded, &source, format},
        {"not XML", QByteArrayLiteral("\x01\x02 not an archive"), &source, format},
        {"cut short", stockItem().left(40), &source, format},
        {"entities", QByteArrayLiteral("<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>"), &source, format},
        {"texts in storage", archiveOf(&file), &source, format},
    };
    for (Case const& c : cases)
    {
        auto const data = carrying(c.bytes, c.as == format ? format : c.as);
        EXPECT_FALSE(MimeUtils::objectFromPrivateDrag<Import::Object>(data.get(), c.source, format)) << c.why;
        // The untyped reader has to refuse too. For the media file this matters: the typed reader
        // above would give null for the wrong class alone.
        EXPECT_FALSE(MimeUtils::readPrivateDragRecord(data.get(), c.source, format)) << c.why;
    }
    auto const data = carrying(stockItem());
    // The first test reads this same record as an Import::Object, so here the class asked for is
    // the only obstacle.
    EXPECT_FALSE(MimeUtils::objectFromPrivateDrag<Effect::Object>(data.get(), &source, format));
    EXPECT_FALSE(MimeUtils::isPrivateDrag(data.get(), nullptr, format));
    EXPECT_FALSE(MimeUtils::isPrivateDrag(nullptr, &source, format));
}
