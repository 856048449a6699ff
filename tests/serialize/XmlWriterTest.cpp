/*
 * Pins down the XML that the writer gives, so that a change of the format shows up as a failed
 * comparison. Some tests write whole records through the serializer, which adds the predeclaration
 * table and the root reference; others call the formatter directly to see single elements. Apart
 * from the first document, which is compared as text, results are compared as element trees with
 * run-time ids replaced by labels. The last test covers input for which the writer must throw.
 */
#include "TestRecords.h"
#include "XmlArchive.h"

#include "serialize/Errors.h"
#include "serialize/FormatterQDS.h"
#include "serialize/LocalContentReceiver.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace SerializeTest {
namespace {

using Strings = std::vector<std::string>;

// A part held by value and two pointers that may share their target.
class Scene : public CountedRecord<Scene>
{
public:
    // Appears in the archive as the type of the body and in the predeclaration table.
    static constexpr char const* archiveName = "Test::Scene";

    // The single list of the fields, each a name followed by its value; the elements come out in
    // this order. Self is a template parameter, so const and non-const objects can share the list.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("frame") & self.frame & Serialize::Name("first") & self.first
                & Serialize::Name("second") & self.second;
    }

    // Held by value, so its body is nested inside that of the scene.
    Box frame;
    // Held by pointer, so the scene body has only references, and the target gets a top-level body
    // of its own.
    Sample const* first = nullptr;
    Sample const* second = nullptr;
};

// Links the archive name with its creator during static initialisation, before the tests run.
Serialize::Registrator const g_scene(Scene::archiveName, new Scene::Creator);

TEST(XmlWriter, NullRootIsAnEmptyTableAndANullReferenceInADeclaredUtf8Document)
{
    // The steps of writeXml are spelled out here because the test looks at the bytes between the
    // end of the serializer and the end of the formatter.
    QMap<QString, QByteArray> images;
    Serialize::LocalContentReceiver receiver(images);
    QByteArray xml;
    std::unique_ptr<Serialize::IFormatter> formatter(Serialize::MakeFormatter(xml, receiver));
    std::unique_ptr<Serialize::ISerializer> serializer(Serialize::ISerializer::MakeSerializer(*formatter));
    *serializer & static_cast<Serialize::ISerializable const*>(nullptr);
    serializer.reset();
    EXPECT_FALSE(xml.contains("</Archive>")) << "the document is complete only once the formatter goes";
    formatter.reset();

    // The id of the predeclaration object is assigned at run time, so its digits are replaced
    // before the exact text is compared.
    QString const text = QString::fromUtf8(xml).replace(QRegularExpression("objectId=\"\\d+\""), "objectId=\"N\"");
    EXPECT_EQ(text.toStdString(), R"(<?xml version="1.0" encoding="UTF-8"?>
<Archive>
    <RootObject type="Predeclarator" objectId="N">
        <predeclarations type="Array" size="0"/>
    </RootObject>
    <RootRef type="ObjectRef" value="0"/>
</Archive>
)");
}

TEST(XmlWriter, RecordWithAPartAndASharedReferenceGivesTheGrammarsElementTree)
{
    // Contains markup characters. The tree shows them plainly because the XML reader has already
    // resolved their escapes.
    Types::String const title(QStringLiteral("Hi <&> \"there\""));
    Sample sample;
    sample.total = -7;
    sample.ratio = 0.5;
    sample.title = &title;
    Scene scene;
    scene.frame.top = 0.0;
    scene.frame.left = 0.5;
    scene.frame.bottom = 2.0;
    scene.frame.right = -2.5;
    // Both pointers have the same target. The archive must therefore hold one table entry and one
    // body for the sample, with two references to it.
    scene.first = &sample;
    scene.second = &sample;

    // Ids of the objects made by the test get names. The predeclarator and its entries are created
    // while writing, so their ids cannot be known here and show as a question mark.
    Labels const labels{{scene.GetObjectId(), "scene"}, {scene.frame.GetObjectId(), "frame"},
                        {sample.GetObjectId(), "sample"}};
    // The table has three entries: scene, frame and sample. The frame names the scene as its poid
    // and is listed in the refs of the scene, and its body stands inside the scene body. The
    // sample has poid 0 and a RootObject of its own after the scene, and the root reference comes
    // last.
    EXPECT_EQ(elementTree(writeXml(&scene), labels),
              (Strings{
                  "Archive",
                  "  RootObject type=Predeclarator objectId=?",
                  "    predeclarations type=Array size=3",
                  "      Item type=Item index=1",
                  "        Data type=Predeclare objectId=?",
                  "          typeName type=String value=Test::Scene",
                  "          oid type=ObjectRef value=scene",
                  "          poid type=ObjectRef value=0",
                  "          refs type=Array size=1",
                  "            Item type=Item index=1",
                  "              Data type=ObjectRef value=frame",
                  "      Item type=Item index=2",
                  "        Data type=Predeclare objectId=?",
                  "          typeName type=String value=Test::Box",
                  "          oid type=ObjectRef value=frame",
                  "          poid type=ObjectRef value=scene",
                  "          refs type=Array size=0",
                  "      Item type=Item index=3",
                  "        Data type=Predeclare objectId=?",
                  "          typeName type=String value=Test::Sample",
                  "          oid type=ObjectRef value=sample",
                  "          poid type=ObjectRef value=0",
                  "          refs type=Array size=0",
                  "  RootObject type=Test::Scene objectId=scene",
                  "    frame type=Test::Box objectId=frame",
                  "      top type=double value=0 binaryData=AAAAAAAAAAA=",
                  "      left type=double value=0.5 binaryData=P+AAAAAAAAA=",
                  "      bottom type=double value=2 binaryData=QAAAAAAAAAA=",
                  "      right type=double value=-2.5 binaryData=wAQAAAAAAAA=",
                  "    first type=ObjectRef value=sample",
                  "    second type=ObjectRef value=sample",
                  "  RootObject type=Test::Sample objectId=sample",
                  "    total type=int32_t value=-7",
                  "    ratio type=double value=0.5 binaryData=P+AAAAAAAAA=",
                  "    title type=StringPtr isNull=0 value=Hi <&> \"there\"",
                  "  RootRef type=ObjectRef value=scene",
              }));
}

TEST(XmlWriter, ScalarsAndBasePartsAreSpelledAsTheGrammarSays)
{
    // An empty text is not a null one, so it is written with isNull 0 and an empty value.
    Types::String const empty;
    Scalars scalars;
    scalars.flag = true;
    // Values that a narrower or differently signed type could not hold: 4000000000 exceeds the
    // largest int32_t, -9000000000 needs 64 bits, and the last number is the largest uint64_t.
    scalars.count = 4000000000u;
    scalars.big = -9000000000LL;
    scalars.huge = 18446744073709551615ULL;
    scalars.text = "caf\xC3\xA9";
    // An enumeration is written as its number with the type int32_t, here 7.
    scalars.colour = Colour::Blue;
    scalars.title = &empty;
    // No label is given for this id, so the question mark below shows only that the reference is
    // not null.
    scalars.id = Serialize::ObjectId(42);
    Strings const tree = elementTree(writeXml(&scalars));
    // Takes the ten lines before the last one: the body line and its nine fields, leaving out the
    // table in front and the RootRef at the end. A new field in Scalars changes the 11.
    Strings const body(tree.end() - 11, tree.end() - 1);
    EXPECT_EQ(body, (Strings{
                        "  RootObject type=Test::Scalars objectId=?",
                        "    flag type=bool value=1",
                        "    count type=uint32_t value=4000000000",
                        "    big type=int64_t value=-9000000000",
                        "    huge type=uint64_t value=18446744073709551615",
                        "    text type=String value=caf\xC3\xA9",
                        "    colour type=int32_t value=7",
                        "    image type=ImageRef ref=Empty",
                        "    title type=StringPtr isNull=0 value=",
                        "    id type=ObjectRef value=?",
                    }));

    // Each base part is nested in the class derived from it and comes before that class's own
    // fields: Shape inside Polygon inside Star.
    Star star;
    Strings const starTree = elementTree(writeXml(&star));
    // Six lines before the root reference: the body, two base parts and three fields.
    Strings const starBody(starTree.end() - 7, starTree.end() - 1);
    EXPECT_EQ(starBody, (Strings{
                            "  RootObject type=Test::Star objectId=?",
                            "    BaseOfObject type=Test::Polygon objectId=?",
                            "      BaseOfObject type=Test::Shape objectId=?",
                            "        layer type=int32_t value=0",
                            "      corners type=int32_t value=0",
                            "    sharpness type=double value=0 binaryData=AAAAAAAAAAA=",
                        }));
}

// The element tree of a document written by hand.
Strings written(std::function<void(Serialize::IFormatter&)> const& write)
{
    // An image store is needed to build a formatter, though the callers here write no images.
    QMap<QString, QByteArray> images;
    Serialize::LocalContentReceiver receiver(images);
    QByteArray xml;
    {
        // The inner scope destroys the formatter before the tree is taken, since the document is
        // incomplete until then. No serializer takes part, so there is no predeclaration table and
        // no root reference.
        Serialize::FormatterQDS formatter(xml, receiver);
        write(formatter);
    }
    return elementTree(xml);
}

TEST(XmlWriter, DoubleCarriesReadableTextAndTheBase64OfItsBigEndianBits)
{
    // A number with the readable text and the encoded bits expected for it.
    struct Case
    {
        double value;
        char const* text;
        char const* bits;
    };
    // The text has six significant digits, so 1234567 appears as 1.23457e+06 and would read back
    // as 1234570. The bits are what keep the exact value, and they also cover infinity and NaN.
    Case const cases[] = {
        {2.0, "2", "QAAAAAAAAAA="},
        {-2.5, "-2.5", "wAQAAAAAAAA="},
        {0.1, "0.1", "P7mZmZmZmZo="},
        {1234567.0, "1.23457e+06", "QTLWhwAAAAA="},
        {std::numeric_limits<double>::infinity(), "inf", "f/AAAAAAAAA="},
        {std::numeric_limits<double>::quiet_NaN(), "nan", "f/gAAAAAAAA="},
    };
    for (Case const& c : cases) {
        // Capturing by reference is enough here, because the function is called before written
        // returns.
        Strings const tree = written([&c](Serialize::IFormatter& formatter) {
            formatter.write(Serialize::Name("x"));
            formatter.write(c.value);
        });
        EXPECT_EQ(tree, (Strings{"Archive", std::string("  x type=double value=") + c.text + " binaryData=" + c.bits}));
    }
}

TEST(XmlWriter, ItemsAreAlwaysNamedItemAndUnnamedBodiesAndReferencesAreTopLevel)
{
    Serialize::ObjectId const id(3);
    Strings const tree = written([&id](Serialize::IFormatter& formatter) {
        // This name is given just before an item starts. The item is called Item regardless, and
        // the name does not pass on to the body or the reference inside it.
        formatter.write(Serialize::Name("lost"));
        // The start objects stay in named variables because the matching ends take their
        // addresses. Ends are written in reverse order, body before item.
        Serialize::ItemStart const item(5);
        formatter.write(item);
        Serialize::BodyStart const body("Test::Box", &id);
        formatter.write(body);
        // A default reference points to nothing and is written as 0. As neither it nor the body
        // has a name, they come out as RootRef and RootObject even this deep in the tree.
        formatter.write(Serialize::ObjectRef());
        formatter.write(Serialize::BodyEnd(&body));
        formatter.write(Serialize::ItemEnd(&item));
    });
    EXPECT_EQ(tree, (Strings{"Archive", "  Item type=Item index=5", "    RootObject type=Test::Box objectId=?",
                             "      RootRef type=ObjectRef value=0"}));
}

TEST(XmlWriter, FailuresOfTheWriterAreErrors)
{
    QMap<QString, QByteArray> images;
    Serialize::LocalContentReceiver receiver(images);
    QByteArray xml;
    // All three failing writes go to this one formatter, so each must throw although others have
    // failed before it.
    Serialize::FormatterQDS formatter(xml, receiver);
    int const anything = 1;
    // An untyped pointer cannot be written as a value. This is an error in the calling code, hence
    // logic_error and not ArchiveWriteError.
    EXPECT_THROW(formatter.write(static_cast<void const*>(&anything)), std::logic_error);
    // A value without a name would give a tag without one.
    EXPECT_THROW(formatter.write(anything), Serialize::ArchiveWriteError);
    // Archive names are not escaped; the stream writer refuses what XML cannot carry.
    Serialize::ObjectId const id(1);
    // The control character U+0001 is not allowed in XML 1.0, not even as a character reference,
    // so the type name cannot be written in any form.
    EXPECT_THROW(formatter.write(Serialize::BodyStart("Bad\x01Type", &id)), Serialize::ArchiveWriteError);
}

} // namespace
} // namespace SerializeTest
