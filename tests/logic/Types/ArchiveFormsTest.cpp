/*
 * Checks the archived form of the value types Rect, Pen and Transform in three ways: as text in a
 * log dump, as defaults made by the object factory, and as values that survive writing and
 * reading. The dump test compares the output of fullDump with text put together by expectedBody.
 * The last test uses roundTrip, which records a value as tokens and replays them into a new
 * object.
 */
#include "RecordingArchive.h"
#include "Types/Pen.h"
#include "Types/Rect.h"
#include "Types/Transform.h"

#include "serialize/IDeserializer.h"
#include "serialize/ILogger.h"
#include "serialize/ObjectFactory.h"
#include "serialize/ObjectStorage.h"

#include <QTransform>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Serialize::ISerializable;

Types::Rect sampleRect()
{
    // The arguments are left, top, right and bottom. All four differ, so two swapped keys would
    // show in the dump.
    return Types::Rect(1, 2, 3, 4);
}

Types::Pen samplePen()
{
    Types::Pen pen;
    pen.color = 0x80112233u;
    pen.width = 3;
    pen.enabled = true;
    return pen;
}

Types::Transform sampleTransform()
{
    // The third column holds 0.5 and 0.25 where a plain affine matrix has zeros, so the dump also
    // shows whether those elements are written in their place.
    return Types::Transform::fromQTransform(QTransform(1, 2, 0.5, 3, 4, 0.25, 5, 6, 1));
}

std::string fullDump(ISerializable const& record)
{
    std::ostringstream stream;
    Serialize::ILogger::fullDump(stream, &record);
    return stream.str();
}

// Builds the text around the given fields. The object id is read from the record, since it belongs
// to that one object and cannot be written into the test as a constant.
std::string expectedBody(ISerializable const& record, std::string const& fields)
{
    std::string const name = record.GetNameInArchive();
    return " { <" + name + " oid=" + std::to_string(record.GetObjectId().value()) + ">" + fields + " /<" + name
        + "> } #";
}

TEST(ValueTypeArchives, LogDumpListsTheKeysInArchiveOrder)
{
    Types::Rect const rect = sampleRect();
    Types::Pen const pen = samplePen();
    Types::Transform const transform = sampleTransform();

    struct Case
    {
        // Only a reference is stored, so the records above must outlive the list of cases.
        ISerializable const& record;
        std::string fields;
    };
    // The keys follow archive order, not constructor order, so a Rect starts with top. The pen
    // colour 0x80112233 is printed as an unsigned decimal, 2148606515.
    std::vector<Case> const cases = {
        {rect, " top: 2 left: 1 bottom: 4 right: 3"},
        {pen, " color: 2148606515 width: 3 enabled: Y"},
        {transform, " m11: 1 m12: 2 m13: 0.5 m21: 3 m22: 4 m23: 0.25 m31: 5 m32: 6 m33: 1"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.record.GetNameInArchive());
        std::string const dump = fullDump(c.record);
        std::string const body = expectedBody(c.record, c.fields);
        EXPECT_EQ(dump.substr(0, body.size()), body);
        // Only the length of the tag is checked, not its letters. Together with the prefix check
        // this rules out further output after the body.
        EXPECT_EQ(dump.size(), body.size() + 4) << "the body is followed by the record's four-letter tag";
    }
}

// Each archived type is known to the object factory under its archive name, with its defaults.
TEST(ValueTypeArchives, FactoryCreatesDefaultsByArchiveName)
{
    Serialize::ObjectFactory const factory;
    for (char const* name : {"Types::Rect", "Types::Pen", "Types::Transform"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<ISerializable> const created(factory.CreateObject(name));
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->GetNameInArchive(), name);
    }
    std::unique_ptr<ISerializable> const rect(factory.CreateObject("Types::Rect"));
    // A cast to a reference throws if the factory made another type, so a wrong class fails the
    // test as well.
    EXPECT_TRUE(dynamic_cast<Types::Rect&>(*rect) == Types::Rect(0, 0, 0, 0));
    std::unique_ptr<ISerializable> const pen(factory.CreateObject("Types::Pen"));
    EXPECT_EQ(dynamic_cast<Types::Pen&>(*pen).color, 0xff000000u);
    std::unique_ptr<ISerializable> const transform(factory.CreateObject("Types::Transform"));
    EXPECT_TRUE(dynamic_cast<Types::Transform&>(*transform).toQTransform().isIdentity());
}

// Writes the record through a pointer, so that the reader has to create the object, and returns it
// as its own type. The result is null if nothing was read or if the type is wrong.
template <class T>
std::unique_ptr<T> roundTrip(T const& record)
{
    SerializeTest::Recording const tokens
        = SerializeTest::writeArchive(&record, SerializeTest::RecordingFormatter::Accepts::PlainValues);
    Serialize::ObjectStorage storage;
    SerializeTest::ReplayParser parser(tokens, storage);
    ISerializable* read = nullptr;
    {
        // The inner scope ends the reader before the parser is asked whether any tokens are left.
        std::unique_ptr<Serialize::IDeserializer> const reader(Serialize::IDeserializer::MakeDeserializer(parser));
        *reader & read;
    }
    EXPECT_TRUE(parser.atEnd());
    // Ownership is taken before the type check, so an object of the wrong type is freed on the
    // early return.
    std::unique_ptr<ISerializable> owned(read);
    if (!dynamic_cast<T*>(owned.get()))
        return nullptr;
    // The type was checked above, so release cannot lose the object and the static cast is valid.
    return std::unique_ptr<T>(static_cast<T*>(owned.release()));
}

TEST(ValueTypeArchives, RoundTripKeepsTheValues)
{
    // 1.0 / 3.0 has no exact decimal form and -1e-7 is very small. The comparisons below are
    // exact, so any rounding on the way through the archive would fail.
    Types::Rect const rect(0.125, -1e-7, 1920.5, 1.0 / 3.0);
    auto const rectBack = roundTrip(rect);
    ASSERT_NE(rectBack, nullptr);
    EXPECT_EQ(rectBack->left, rect.left);
    EXPECT_EQ(rectBack->top, rect.top);
    EXPECT_EQ(rectBack->right, rect.right);
    EXPECT_EQ(rectBack->bottom, rect.bottom);
    // Reading restores the values but not the identity: the new object has an id of its own.
    EXPECT_NE(rectBack->GetObjectId(), rect.GetObjectId());

    Types::Pen const pen = samplePen();
    auto const penBack = roundTrip(pen);
    ASSERT_NE(penBack, nullptr);
    EXPECT_EQ(penBack->color, pen.color);
    EXPECT_EQ(penBack->width, pen.width);
    EXPECT_EQ(penBack->enabled, pen.enabled);

    Types::Transform const transform
        = Types::Transform::fromQTransform(QTransform(1.5, 2, 0.003, -4, 5, 0.006, 7, -8, 1.25));
    auto const transformBack = roundTrip(transform);
    ASSERT_NE(transformBack, nullptr);
    EXPECT_EQ(transformBack->toQTransform(), transform.toQTransform());
}

} // namespace
