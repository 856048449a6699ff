/*
 * Covers the picture store and the cloner that copies a record graph by writing and reading it.
 * The first two tests drive the receiver, which puts images into a map from names to bytes, and
 * the extractor, which decodes them from that map again. The cloner tests compare a copy with its
 * source: values, cycles and shared pictures must be kept, while the objects themselves must be
 * new. Poster declares no destructor that deletes its pointers, so a test takes hold of each
 * copied record separately.
 */
#include "TestRecords.h"
#include "XmlArchive.h"

#include "serialize/Cloner.h"
#include "serialize/LocalContentExtractor.h"
#include "serialize/LocalContentReceiver.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace SerializeTest {
namespace {

// Two pictures that may be one, a caption and a link to another record.
class Poster : public CountedRecord<Poster>
{
public:
    // The reader looks up the creator by this name, so it has to be the one g_poster registers.
    static constexpr char const* archiveName = "Test::Poster";

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("front") & self.front & Serialize::Name("back") & self.back
                & Serialize::Name("caption") & self.caption & Serialize::Name("next") & self.next;
    }

    Types::Image const* front = nullptr;
    Types::Image const* back = nullptr;
    Types::String const* caption = nullptr;
    Poster const* next = nullptr;
};

// Archived under the name of Box, so that its copy is a Box.
class Impostor : public CountedRecord<Impostor>
{
public:
    static constexpr char const* archiveName = "Test::Box";

    // Writes no fields, so the Box created from such an archive finds none of its own; the cloner
    // test still expects that read to succeed.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive&, Self&)
    {
    }
};

// Runs during static initialisation, before the tests start. Impostor has no such line: its name
// belongs to Box already, and the factory refuses a second creator for a name.
Serialize::Registrator const g_poster(Poster::archiveName, new Poster::Creator);

Types::Image picture(QColor const& colour)
{
    // QImage leaves new pixels uninitialised, so fill has to come before the conversion. QPixmap
    // also needs a QGuiApplication to exist when a test calls this.
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(colour);
    return Types::Image(QPixmap::fromImage(image));
}

bool samePixels(QPixmap const& a, QPixmap const& b)
{
    // Images of different formats compare unequal, and a pixmap may hold its pixels in a format of
    // the platform's choice. Both sides are therefore brought to one format first.
    return a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(LocalContent, AnImageMetTwiceIsStoredOnceAndANullImageIsEmpty)
{
    Types::Image const image = picture(Qt::red);
    Poster poster;
    poster.front = &image;
    poster.back = &image;
    Poster blank;

    QMap<QString, QByteArray> store;
    Serialize::LocalContentReceiver receiver(store);
    writeXml(&poster, receiver);
    // Both fields hold the same address, so the two requests for a name lead to one entry.
    ASSERT_EQ(store.size(), 1);
    QString const name = store.firstKey();
    EXPECT_TRUE(QRegularExpression("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$").match(name).hasMatch());
    // Asking again for a known image returns the earlier name and stores nothing; null gets a
    // fixed name without an entry. The size therefore stays 1.
    EXPECT_EQ(receiver.PutImage(&image), name);
    EXPECT_EQ(receiver.PutImage(nullptr), QStringLiteral("Empty"));
    EXPECT_EQ(store.size(), 1);

    // Another receiver names the same image anew.
    Serialize::LocalContentReceiver other(store);
    EXPECT_NE(other.PutImage(&image), name);
}

TEST(LocalContent, TheExtractorDecodesStoredImagesAndGivesNullForAnythingElse)
{
    Types::Image const image = picture(Qt::blue);
    QMap<QString, QByteArray> store;
    Serialize::LocalContentReceiver receiver(store);
    QString const name = receiver.PutImage(&image);
    store.insert(QStringLiteral("broken"), QByteArray("not a png"));
    // A decodable picture under this name shows that the null result below comes from the name
    // itself and not from a missing entry.
    store.insert(QStringLiteral("Empty"), store.value(name));

    Serialize::LocalContentExtractor extractor(store);
    std::unique_ptr<Types::Image const> const decoded(extractor.GetImage(name));
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(samePixels(*decoded, image));
    EXPECT_EQ(extractor.GetImage(QStringLiteral("Empty")), nullptr);
    EXPECT_EQ(extractor.GetImage(QStringLiteral("empty")), nullptr);
    EXPECT_EQ(extractor.GetImage(QStringLiteral("broken")), nullptr);
    EXPECT_EQ(extractor.GetImage(QString()), nullptr);
}

TEST(Cloner, CopiesTheGraphWithNewObjectsStringsAndImages)
{
    Types::Image const image = picture(Qt::green);
    Types::String const caption(QStringLiteral("Summer"));
    Poster first;
    Poster second;
    first.front = &image;
    first.back = &image;
    first.caption = &caption;
    first.next = &second;
    second.next = &first;

    Serialize::Cloner cloner;
    std::unique_ptr<Poster> const copy(cloner.clone(static_cast<Poster const*>(&first)));
    ASSERT_NE(copy, nullptr);
    // The copy does not delete its next record, so the second one needs an owner of its own.
    std::unique_ptr<Poster const> const copiedSecond(copy->next);
    ASSERT_NE(copiedSecond, nullptr);
    EXPECT_NE(copiedSecond.get(), &second);
    // The cycle has to close on the copy; pointing back at the source would mix the two graphs.
    EXPECT_EQ(copiedSecond->next, copy.get());
    EXPECT_EQ(copiedSecond->front, nullptr);

    ASSERT_NE(copy->caption, nullptr);
    EXPECT_NE(copy->caption, &caption);
    EXPECT_EQ(*copy->caption, caption);
    // One stored picture, read back as one picture for both fields: the copy shares it as
    // the source does.
    ASSERT_NE(copy->front, nullptr);
    ASSERT_NE(copy->back, nullptr);
    EXPECT_NE(copy->front, &image);
    EXPECT_EQ(copy->front, copy->back);
    EXPECT_TRUE(samePixels(*copy->front, image));
    EXPECT_TRUE(samePixels(*copy->back, image));

    // The same cloner must not reuse anything from its first run, so every record, picture and
    // caption of this copy is compared with the earlier one.
    std::unique_ptr<Poster> const again(cloner.clone(static_cast<Poster const*>(&first)));
    ASSERT_NE(again, nullptr);
    std::unique_ptr<Poster const> const againSecond(again->next);
    EXPECT_NE(again->GetObjectId(), copy->GetObjectId());
    EXPECT_NE(again->next, copy->next);
    EXPECT_NE(again->front, copy->front);
    EXPECT_NE(again->caption, copy->caption);
}

TEST(Cloner, NullGivesNullAndACopyOfAnotherTypeIsDeleted)
{
    Serialize::Cloner cloner;
    EXPECT_EQ(cloner.cloneImpl(nullptr), nullptr);
    EXPECT_EQ(cloner.clone(static_cast<Poster const*>(nullptr)), nullptr);

    Impostor impostor;
    // Taken after the impostor is built, so the source counts on both sides and only a leftover
    // copy could change the number.
    int const alive = LiveCount::alive();
    // The name makes the reader create a Box, which is no Impostor: the typed clone has to delete
    // it and return null.
    EXPECT_EQ(cloner.clone(static_cast<Impostor const*>(&impostor)), nullptr);
    EXPECT_EQ(LiveCount::alive(), alive);

    // Without the cast to the source's type the caller receives the Box itself and owns it.
    std::unique_ptr<Serialize::ISerializable> const box(cloner.cloneImpl(&impostor));
    EXPECT_NE(dynamic_cast<Box*>(box.get()), nullptr);
}

TEST(Cloner, FailuresOfTheReaderPropagate)
{
    Orphan orphan;
    Serialize::Cloner cloner;
    int const alive = LiveCount::alive();
    // Writing an Orphan needs no creator; the lookup of its name on reading is what throws.
    EXPECT_THROW(cloner.cloneImpl(&orphan), std::domain_error);
    EXPECT_EQ(LiveCount::alive(), alive);
}

} // namespace
} // namespace SerializeTest
