/*
 * Sends records through the binary format and back, and checks that damaged bytes are refused.
 * Writing yields two results that belong together: the bytes, and a store of pictures which the
 * bytes refer to by name. Reading needs both, plus an ObjectStorage. Records that are read belong
 * to the caller, and LiveCount is compared before and after to show that none is left over, also
 * when a read throws.
 */
#include "TestRecords.h"

#include "serialize/Errors.h"
#include "serialize/FormatterBinary.h"
#include "serialize/IDeserializer.h"
#include "serialize/ISerializer.h"
#include "serialize/ObjectStorage.h"
#include "serialize/ParserBinary.h"
#include "serialize/SharedPictures.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace SerializeTest {
namespace {

using Serialize::ObjectStorage;
using Serialize::Pictures;

// New pictures are added to the given store, so several archives can share one.
QByteArray writeBinary(Serialize::ISerializable const* root, Pictures& pictures)
{
    QByteArray bytes;
    Serialize::SharedPictureReceiver receiver(pictures);
    {
        // The serializer works on the formatter, so it is declared second and destroyed first. The
        // block ends both before the bytes are returned.
        std::unique_ptr<Serialize::IFormatter> const formatter(Serialize::MakeBinaryFormatter(bytes, receiver));
        std::unique_ptr<Serialize::ISerializer> const serializer(Serialize::ISerializer::MakeSerializer(*formatter));
        *serializer & root;
    }
    return bytes;
}

// Returns an object the caller must delete, or null for a null root. Damaged bytes end in
// MalformedArchive, and then nothing is returned.
Serialize::ISerializable* readBinary(QByteArray const& bytes, Pictures const& pictures, ObjectStorage& storage)
{
    Serialize::SharedPictureExtractor extractor(pictures);
    std::unique_ptr<Serialize::IParser> const parser(Serialize::MakeBinaryParser(bytes, extractor, storage));
    std::unique_ptr<Serialize::IDeserializer> const reader(Serialize::IDeserializer::MakeDeserializer(*parser));
    Serialize::ISerializable* root = nullptr;
    *reader & root;
    return root;
}

template <class T>
std::unique_ptr<T> readBinaryAs(QByteArray const& bytes, Pictures const& pictures, ObjectStorage& storage)
{
    std::unique_ptr<Serialize::ISerializable> root(readBinary(bytes, pictures, storage));
    T* const typed = dynamic_cast<T*>(root.get());
    EXPECT_NE(typed, nullptr);
    // Ownership moves only if the type matches. Otherwise root still owns the object and deletes
    // it, and the caller gets null. A null root counts as a failure here.
    if (typed)
        root.release();
    return std::unique_ptr<T>(typed);
}

// A QPixmap can only be made while a QGuiApplication exists.
Types::Image solidPicture(QColor const& colour)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(colour);
    return Types::Image(QPixmap::fromImage(image));
}

// Every kind of value, a picture named twice, texts null and not, containers of values and of
// references to a graph with a cycle.
struct Sampler
{
    // The records point to members of this same object, so a copied Sampler would still point into
    // the one it was copied from. The nodes form a cycle, first to second and back, and second
    // also points to itself. The collections include a null node, a null map value and an empty
    // row, which must not be dropped.
    Sampler()
    {
        scalars.flag = true;
        scalars.count = 4000000000u;
        scalars.big = -9000000000LL;
        scalars.huge = 18000000000000000000ULL;
        scalars.text = "line\nbreak";
        scalars.colour = Colour::Blue;
        scalars.image = &image;
        scalars.title = &title;
        scalars.id = Serialize::ObjectId(77);
        first.label = "first";
        first.next = &second;
        second.next = &first;
        second.other = &second;
        collections.numbers = {3, -1, 7};
        collections.words = {"a", "b"};
        collections.beats = {{1500, 0.5}, {2500, 1.0}};
        collections.replacements = {{&title, nullptr}};
        collections.nodes = {&first, &second, nullptr};
        collections.rows = {{1, 2}, {}};
        collections.groups = {{4, {5, 6}}};
    }

    Types::Image const image = solidPicture(Qt::magenta);
    // The text has letters outside ASCII and a line break, so a loss in encoding would show.
    Types::String const title{QStringLiteral("Grüße\nund mehr")};
    Scalars scalars;
    Node first;
    Node second;
    Collections collections;
};

TEST(BinaryArchive, EveryValueKindRoundTrips)
{
    Sampler const sample;
    Pictures pictures;
    QByteArray const bytes = writeBinary(&sample.scalars, pictures);
    // The picture itself goes to the store; the bytes carry its name.
    EXPECT_EQ(pictures.size(), 1);

    ObjectStorage storage;
    std::unique_ptr<Scalars> const copy(readBinaryAs<Scalars>(bytes, pictures, storage));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->flag);
    EXPECT_EQ(copy->count, 4000000000u);
    EXPECT_EQ(copy->big, -9000000000LL);
    EXPECT_EQ(copy->huge, 18000000000000000000ULL);
    EXPECT_EQ(copy->text, "line\nbreak");
    EXPECT_EQ(copy->colour, Colour::Blue);
    ASSERT_NE(copy->title, nullptr);
    EXPECT_NE(copy->title, &sample.title);
    EXPECT_EQ(*copy->title, sample.title);
    ASSERT_NE(copy->image, nullptr);
    EXPECT_NE(copy->image, &sample.image);
    // The copy is another Image object, so the pixels are compared, not the addresses.
    EXPECT_EQ(copy->image->toImage(), sample.image.toImage());
    EXPECT_EQ(copy->id, Serialize::ObjectId(77));
}

TEST(BinaryArchive, GraphsContainersAndBasePartsRoundTrip)
{
    Sampler const sample;
    Pictures pictures;
    ObjectStorage storage;
    // Taken after the sampler exists, so its own records are part of the count.
    int const alive = LiveCount::alive();
    {
        std::unique_ptr<Collections> const copy(
            readBinaryAs<Collections>(writeBinary(&sample.collections, pictures), pictures, storage));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->numbers, sample.collections.numbers);
        EXPECT_EQ(copy->words, sample.collections.words);
        EXPECT_EQ(copy->beats, sample.collections.beats);
        EXPECT_EQ(copy->rows, sample.collections.rows);
        EXPECT_EQ(copy->groups, sample.collections.groups);
        ASSERT_EQ(copy->replacements.size(), 1u);
        // The map's key is a pointer, and the copy has a new string, so the text behind it is
        // compared.
        EXPECT_EQ(*copy->replacements.begin()->first, sample.title);
        EXPECT_EQ(copy->replacements.begin()->second, nullptr);
        ASSERT_EQ(copy->nodes.size(), 3u);
        Node const* const first = copy->nodes[0];
        Node const* const second = copy->nodes[1];
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first, &sample.first);
        EXPECT_EQ(first->label, "first");
        EXPECT_EQ(first->next, second);
        EXPECT_EQ(second->next, first);
        EXPECT_EQ(second->other, second);
        EXPECT_EQ(copy->nodes[2], nullptr);
        // Collections does not own its nodes. Each is deleted once, although several fields point
        // to it, and the count after the block shows that no other node was made.
        delete first;
        delete second;
    }
    EXPECT_EQ(LiveCount::alive(), alive);

    Holder holder;
    holder.frame.left = 1;
    holder.boxes.resize(2);
    holder.boxes[1].right = 5;
    holder.focus = &holder.boxes[1];
    std::unique_ptr<Holder> const copiedHolder(readBinaryAs<Holder>(writeBinary(&holder, pictures), pictures, storage));
    ASSERT_NE(copiedHolder, nullptr);
    EXPECT_EQ(copiedHolder->frame.left, 1);
    ASSERT_EQ(copiedHolder->boxes.size(), 2u);
    // The pointer must lead to the copy's own second box, not to the original's.
    EXPECT_EQ(copiedHolder->focus, &copiedHolder->boxes[1]);

    Star star;
    star.layer = 3;
    star.corners = 5;
    star.sharpness = 0.5;
    std::unique_ptr<Star> const copiedStar(readBinaryAs<Star>(writeBinary(&star, pictures), pictures, storage));
    ASSERT_NE(copiedStar, nullptr);
    EXPECT_EQ(copiedStar->layer, 3);
    EXPECT_EQ(copiedStar->corners, 5);
    EXPECT_EQ(copiedStar->sharpness, 0.5);
}

// A picture named by several fields is stored once and read back as one picture; a null one
// is stored nowhere and reads as null, as does a name the store does not hold.
TEST(BinaryArchive, PicturesAreSharedNotCopied)
{
    Types::Image const image = solidPicture(Qt::yellow);
    Types::Image const other = solidPicture(Qt::blue);
    Pictures pictures;
    Serialize::SharedPictureReceiver receiver(pictures);
    QString const name = receiver.PutImage(&image);
    // Putting the same picture again gives the same name and adds nothing, so the store holds 2
    // pictures after four calls, one of them with null.
    EXPECT_EQ(receiver.PutImage(&image), name);
    EXPECT_EQ(receiver.PutImage(nullptr), QStringLiteral("Empty"));
    EXPECT_NE(receiver.PutImage(&other), name);
    ASSERT_EQ(pictures.size(), 2);
    // Qt gives images that share their data the same cache key; an equal key shows that the pixels
    // were not duplicated.
    EXPECT_EQ(pictures.value(name).cacheKey(), image.cacheKey()) << "the store shares the pixels";

    Serialize::SharedPictureExtractor extractor(pictures);
    std::unique_ptr<Types::Image const> const read(extractor.GetImage(name));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->cacheKey(), image.cacheKey());
    EXPECT_EQ(extractor.GetImage(QStringLiteral("Empty")), nullptr);
    EXPECT_EQ(extractor.GetImage(QStringLiteral("#99")), nullptr);
}

// Whatever part of an archive is lost or changed, the read fails with MalformedArchive and
// leaves no record behind.
TEST(BinaryArchive, DamagedArchivesFailCleanly)
{
    Sampler const sample;
    Box const box;
    Pictures pictures;
    QByteArray const bytes = writeBinary(&sample.collections, pictures);
    int const alive = LiveCount::alive();
    // Cuts the archive at each length from 0 to one byte short of the whole, so the data ends once
    // inside each value. A fresh storage keeps one failed read from affecting the next.
    for (int length = 0; length < bytes.size(); ++length)
    {
        ObjectStorage storage;
        EXPECT_THROW(readBinary(bytes.left(length), pictures, storage), Serialize::MalformedArchive)
            << "cut to " << length << " of " << bytes.size() << " bytes";
    }
    EXPECT_EQ(LiveCount::alive(), alive);

    QByteArray const boxBytes = writeBinary(&box, pictures);
    // The type name of the box's body, after its length.
    int const typeName = boxBytes.lastIndexOf("Test::Box");
    ASSERT_GT(typeName, 0);
    struct Damage
    {
        char const* what;
        std::function<void(QByteArray&)> apply;
    };
    // The offsets depend on the byte layout and have to follow it if the format changes. The
    // length before the name has its top byte last: 0x80 there makes it negative, and 0x7f one
    // byte earlier makes it positive but far longer than the 9 characters of the name. The changed
    // type name keeps its length, so only the name is wrong.
    Damage const damages[] = {
        {"no header", [](QByteArray& b) { b[0] = 'B'; }},
        {"a value of another kind", [](QByteArray& b) { b[5] = 'l'; }},
        {"a kind the writer never writes", [](QByteArray& b) { b[5] = 'x'; }},
        {"bytes after the end", [](QByteArray& b) { b.append('b').append('\1'); }},
        {"a body of another type", [typeName](QByteArray& b) { b[typeName + 5] = 'X'; }},
        {"a negative length", [typeName](QByteArray& b) { b[typeName - 1] = char(0x80); }},
        {"a length past the end", [typeName](QByteArray& b) { b[typeName - 2] = char(0x7f); }},
    };
    for (Damage const& damage : damages)
    {
        // Each damage is applied to its own copy, so a failure has exactly one cause.
        QByteArray damaged = boxBytes;
        damage.apply(damaged);
        ObjectStorage storage;
        EXPECT_THROW(readBinary(damaged, pictures, storage), Serialize::MalformedArchive) << damage.what;
        EXPECT_EQ(LiveCount::alive(), alive) << damage.what;
    }
}

} // namespace
} // namespace SerializeTest
