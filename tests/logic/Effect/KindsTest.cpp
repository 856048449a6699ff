/*
 * Checks each effect kind as a record: its ids, tag, defaults, the order and types of its archive
 * fields, and that it comes back from an archive as it went in. The table kinds holds the expected
 * values; create makes a record from its archive name, and expectedBody builds from a table row
 * the calls that writing such a record should give. Recordings of those calls serve to compare
 * order and to alter values before reading, while the XML archive serves for exact values, value
 * types and missing fields.
 */
#include "RecordingArchive.h"
#include "XmlArchive.h"

#include "Effect/ChromaKey.h"
#include "Effect/Cutaway.h"
#include "Effect/Flip.h"
#include "Effect/Invert.h"
#include "Effect/Mask.h"
#include "Effect/Mirror.h"
#include "Effect/PictureInPicture.h"
#include "Effect/RetroArtefacts.h"
#include "Effect/Transpose.h"
#include "Effect/TiltShift.h"
#include "Effect/ColorMixExchange.h"

#include "serialize/ObjectFactory.h"
#include "serialize/ObjectStorage.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using SerializeTest::describeBody;
using SerializeTest::writeArchive;

// One row of the table. The loops below take both the name to create and the values to expect from
// it, so a changed default, field order or tag has to be changed here as well.
struct KindRow
{
    std::uint32_t id;
    char const* archiveName;
    // Compared with uniqueId. It equals the id for most kinds, but related ones share a number:
    // 12, 13 and 14 have 32769, 1 and 23 have 32770, 33 and 34 have 32771.
    std::uint32_t group;
    // Compared letter by letter with the stored tag, which need not match the spelling of the
    // archive name.
    char const* tag;
    // The kind's own fields after its base part, in archive order, with their defaults.
    Strings ownFields;
};

// Every kind in id order.
std::vector<KindRow> const kinds = {
    {1, "Effect::AutoEnhance", 32770, "effect_auto_enhance", {"magicEnhance:", "0", "autoContrast:", "0", "autoSaturation:", "0", "autoWhiteBalance:", "0"}},
    {2, "Effect::Sharpen", 2, "effect_sharpen", {"level:", "0"}},
    {3, "Effect::RetroArtefacts", 3, "effect_retro_artefacts", {"shake:", "0", "vignetting:", "0", "grain:", "0", "scratches:", "0", "rollerTrack:", "0"}},
    {4, "Effect::RetroColors", 4, "effet_retro_colors", {"type:", "0"}},
    {5, "Effect::Flip", 5, "effect_flip", {"vertical:", "0", "horizontal:", "0"}},
    {6, "Effect::Mirror", 6, "effect_mirror", {"vertical:", "0", "horizontal:", "0"}},
    {7, "Effect::Blur", 7, "effect_blur", {"scale:", "0"}},
    {8, "Effect::CameraShake", 8, "effect_camera_shake", {"shuft_x:", "0", "shuft_y:", "0", "rotate:", "0", "frequency:", "0", "persistence:", "0"}},
    {9, "Effect::AddNoize", 9, "effect_add_noize", {"type:", "0", "level:", "0"}},
    {10, "Effect::Invert", 10, "effect_invert", {}},
    {11, "Effect::FlyingObjects", 11, "effect_flying_objects", {"preset:", "0"}},
    {12, "Effect::PictureInPicture", 32769, "effect_picture_in_picture", {"offsetX:", "0.5", "offsetY:", "0", "scaleX:", "0.5", "scaleY:", "0.5", "fadeInTime:", "0", "fadeOutTime:", "0", "keepAspect:", "1"}},
    {13, "Effect::SideBySide", 32769, "effect_side_by_side", {"mode:", "2"}},
    {14, "Effect::Cutaway", 32769, "effet_cutaway", {}},
    {15, "Effect::ChromaKey", 15, "effect_chroma_key", {"color:", "4278241280", "hueTolerance:", "80", "noiseLevel:", "0"}},
    {16, "Effect::Opacity", 16, "effect_opacity", {"opacity:", "1"}},
    {17, "Effect::PopArt", 17, "effect_pop_art", {"saturation:", "0", "hue:", "0", "offset:", "0", "levels:", "1", "amount:", "1"}},
    {18, "Effect::Twirl", 18, "effect_twirl", {"startRotate:", "0", "speedRotate:", "0.1", "startTwirl:", "0", "speedTwirl:", "0.2"}},
    {19, "Effect::Vertigo", 19, "effect_vertigo", {"scale:", "0.07", "speed:", "0.05"}},
    {20, "Effect::VHS", 20, "effect_vhs", {"speed:", "0.07", "shift:", "0.05", "smoothness:", "0.07", "relief:", "0.05"}},
    {21, "Effect::Stripes", 21, "effect_stripes", {"count:", "32", "deep:", "0.999"}},
    {22, "Effect::Mosaic", 22, "effect_mosaic", {"type:", "0", "amountVer:", "10", "amountHor:", "10"}},
    {23, "Effect::ManualEnhance", 32770, "effect_manual_enhance", {"gamma:", "1", "highlights:", "0", "shadows:", "0", "brightness:", "0", "contrast:", "0", "saturation:", "1", "hue:", "0", "temperature:", "0", "tint:", "0"}},
    {24, "Effect::Posterize", 24, "effect_posterize", {"colorsNumber:", "5"}},
    {25, "Effect::FindEdges", 25, "effect_find_edges", {"blend:", "1", "sensibility:", "1", "type:", "0"}},
    {26, "Effect::OilPaint", 26, "effect_oil_paint", {"radius:", "5"}},
    {27, "Effect::GlassMosaic", 27, "effect_glass_mosaic", {"angle:", "0.5", "curve:", "0.1", "repeatsh:", "0.25", "repeatsv:", "0.25"}},
    {28, "Effect::Erosion", 28, "effect_errosion", {"radius:", "0.01", "type:", "0"}},
    {29, "Effect::Diffuse", 29, "effect_diffuse", {"level:", "0.05", "prob:", "0.25"}},
    {30, "Effect::TiltShift", 30, "effect_tilt_shift", {"a1:", "0", "b1:", "1", "c1:", "0.1", "a2:", "0", "b2:", "1", "c2:", "0.9", "smns:", "0.2", "brns:", "0.01"}},
    {31, "Effect::Crop", 31, "effect_crop", {"rect:", "{Types::Rect", "top:", "0.25", "left:", "0.25", "bottom:", "0.75", "right:", "0.75", "}", "keepAspect:", "1"}},
    {32, "Effect::Mask", 32, "effect_mask", {"rect:", "{Types::Rect", "top:", "0.25", "left:", "0.25", "bottom:", "0.75", "right:", "0.75", "}", "maskType:", "1", "frameType:", "0", "borderType:", "1", "width:", "0.8", "invertType:", "0", "opacity:", "0.9", "presetId:", "0"}},
    {33, "Effect::Zoom", 32771, "effect_zoom", {"rect:", "{Types::Rect", "top:", "0.25", "left:", "0.25", "bottom:", "0.75", "right:", "0.75", "}", "partIn:", "0.1", "partOut:", "0.1", "presetId:", "0"}},
    {34, "Effect::PanAndZoom", 32771, "effect_panAndZoom", {"rectIn:", "{Types::Rect", "top:", "0.28", "left:", "0", "bottom:", "0.75", "right:", "0.45", "}", "rectOut:", "{Types::Rect", "top:", "0.28", "left:", "0.55", "bottom:", "0.75", "right:", "1", "}", "presetId:", "3"}},
    {35, "Effect::Transpose", 35, "effect_transpose", {"angle:", "0"}},
    {36, "Effect::FishEye", 36, "effect_fishEye", {"koeff:", "1.4", "signdist:", "8", "dist:", "8", "lensradius:", "2"}},
    {37, "Effect::ColorBrush", 37, "effect_colorBrush", {"pType:", "0", "angle:", "45", "size:", "10", "rough:", "10"}},
    {38, "Effect::FilmStrip", 38, "effect_filmStrip", {"type:", "0"}},
    {39, "Effect::ColorMixBurn", 39, "effect_colorMixBurn", {"strength:", "1"}},
    {40, "Effect::ColorMixDistinguish", 40, "effect_colorMixDistinguish", {"distinguish:", "0", "separation:", "0"}},
    {41, "Effect::ColorMixExchange", 41, "effect_colorMixExchange", {"color:", "0"}},
    {42, "Effect::ColorMixField", 42, "effect_colorMixField", {"threshold:", "0.5", "contrast:", "0.5", "fieldColor:", "0"}},
};

// The factory hands back a bare pointer to the general type. If it is no effect it is deleted
// here, and the caller gets an empty pointer; otherwise the result owns it.
std::unique_ptr<Effect::Object> create(char const* archiveName)
{
    Serialize::ISerializable* const object = Serialize::ObjectFactory().CreateObject(archiveName);
    auto* const effect = dynamic_cast<Effect::Object*>(object);
    if (effect == nullptr)
        delete object;
    return std::unique_ptr<Effect::Object>(effect);
}

// A body is nested: the kind opens, then its VideoEffect part, then the Object part with the four
// common fields. Both base parts close before the kind's own fields follow. For the flip the list
// thus ends with "vertical:", "0", "horizontal:", "0", "}". Texts stand in single quotes and
// numbers do not.
Strings expectedBody(KindRow const& row)
{
    Strings calls = {"{" + std::string(row.archiveName), "BaseOfObject:", "{Effect::VideoEffect", "BaseOfObject:",
                     "{Effect::Object", "id:", std::to_string(row.id), "tag:", "'" + std::string(row.tag) + "'",
                     "uniqueId:", std::to_string(row.group), "description:", "''", "}", "}"};
    // A kind without own fields, such as the invert, adds nothing here and closes right after its
    // base part.
    calls.insert(calls.end(), row.ownFields.begin(), row.ownFields.end());
    calls.push_back("}");
    return calls;
}

// The record written into an XML archive and read back.
template <class Kind>
std::unique_ptr<Kind> throughXml(Kind const& original, Serialize::ObjectStorage& storage)
{
    // The result is a new object owned by the caller. The storage comes from outside, so one test
    // can use it for several reads.
    return SerializeTest::readXmlAs<Kind>(SerializeTest::writeXml(&original), storage);
}

// The element lines of a field of the record's XML, e.g. "vertical type=bool value=1".
std::string elementOf(QByteArray const& xml, std::string const& field)
{
    // Returns the first element of that name in the order of the tree and does not look further.
    for (std::string const& line : SerializeTest::elementTree(xml)) {
        // Skips the spaces in front of the name, so that an element is found at whatever depth it
        // is nested.
        std::size_t const start = line.find_first_not_of(' ');
        // The space after the name is compared too, so asking for "scale" does not find "scaleX".
        if (line.compare(start, field.size() + 1, field + " ") == 0)
            return line.substr(start);
    }
    // With an empty result the search for a type in it fails, so a missing field fails the test as
    // a wrong type does.
    return {};
}

TEST(EffectKinds, EachNameCreatesItsKindWithIdsTagAndDefaultsInArchiveOrder)
{
    // Catches a row lost from the table, which the loop alone would not notice.
    ASSERT_EQ(kinds.size(), 42u);
    for (KindRow const& row : kinds) {
        SCOPED_TRACE(row.archiveName);
        std::unique_ptr<Effect::Object> const effect = create(row.archiveName);
        // Must stop the test here, because everything below reads through the pointer.
        ASSERT_NE(effect, nullptr);
        EXPECT_NE(dynamic_cast<Effect::VideoEffect const*>(effect.get()), nullptr);
        EXPECT_EQ(effect->id, row.id);
        EXPECT_EQ(effect->uniqueId, row.group);
        EXPECT_EQ(effect->tag, row.tag);
        EXPECT_TRUE(effect->description.empty());
        EXPECT_EQ(effect->type(), 0);
        EXPECT_EQ(effect->GetNameInArchive(), row.archiveName);
        // Compares the whole body at once, so a field that is missing, added, renamed or out of
        // order fails as well as a wrong default.
        EXPECT_EQ(describeBody(writeArchive(effect.get()), row.archiveName), expectedBody(row));
    }
}

TEST(EffectKinds, ThePlainRecordIsOneBodyOfFourFields)
{
    // The common base can be created by name too. It has no kind, so both ids are 0 and both texts
    // empty, and its body has no base part.
    std::unique_ptr<Effect::Object> const plain = create("Effect::Object");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->id, 0u);
    EXPECT_EQ(plain->uniqueId, 0u);
    EXPECT_EQ(describeBody(writeArchive(plain.get()), "Effect::Object"),
              (Strings {"{Effect::Object", "id:", "0", "tag:", "''", "uniqueId:", "0", "description:", "''", "}"}));
    EXPECT_EQ(Effect::Object::mimeType, QStringLiteral("x-application/EffectObject-serialized"));
}

TEST(EffectKinds, EveryKindSurvivesTheXmlArchiveExactly)
{
    Effect::PictureInPicture inset;
    inset.tag = "SomeInset";
    inset.description = "Desc SomeInset";
    // The sum is not the same double as 0.3, so a writer that rounds to a few digits would be
    // caught. The third below has no finite decimal form either, and 1e-300 needs its exponent
    // kept.
    inset.offsetX = 0.1 + 0.2;
    inset.offsetY = -1.0 / 3.0;
    inset.scaleX = 1e-300;
    // Lies outside the range of 32 bits, so a narrower type on the way would change it.
    inset.fadeInTime = -9000000000LL;
    // Differs from the default of true, so a field that was never read would show.
    inset.keepAspect = false;
    Serialize::ObjectStorage storage;
    std::unique_ptr<Effect::PictureInPicture> const copy = throughXml(inset, storage);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tag, "SomeInset");
    EXPECT_EQ(copy->description, "Desc SomeInset");
    // Equality without a tolerance is meant: the value read must be the very same double.
    EXPECT_EQ(copy->offsetX, 0.1 + 0.2);
    EXPECT_EQ(copy->offsetY, -1.0 / 3.0);
    EXPECT_EQ(copy->scaleX, 1e-300);
    EXPECT_EQ(copy->fadeInTime, -9000000000LL);
    EXPECT_FALSE(copy->keepAspect);

    Effect::TiltShift tilt;
    tilt.c2 = -1.1;
    tilt.brns = 0.01;
    EXPECT_EQ(throughXml(tilt, storage)->c2, -1.1);

    Effect::Mask mask;
    // The arguments are left, top, right and bottom, while the archive writes top, left, bottom
    // and right. Four different values make a mix-up of the two orders visible.
    mask.rect = Types::Rect(0.125, 0.2, 0.7, 0.9);
    mask.opacity = 0.33;
    std::unique_ptr<Effect::Mask> const masked = throughXml(mask, storage);
    EXPECT_EQ(masked->rect.left, 0.125);
    EXPECT_EQ(masked->rect.top, 0.2);
    EXPECT_EQ(masked->rect.right, 0.7);
    EXPECT_EQ(masked->rect.bottom, 0.9);
    EXPECT_EQ(masked->opacity, 0.33);

    Effect::Transpose turn;
    // More than a full turn: the angle must come back as 450 and not be reduced to 90.
    turn.angle = 450;
    EXPECT_EQ(throughXml(turn, storage)->angle, 450);

    Effect::ColorMixExchange exchange;
    exchange.color = 0x00FF0000u;
    EXPECT_EQ(throughXml(exchange, storage)->color, 0x00FF0000u);

    // The records above check chosen values; this loop takes every kind through the XML archive
    // once with its defaults.
    for (KindRow const& row : kinds) {
        SCOPED_TRACE(row.archiveName);
        std::unique_ptr<Effect::Object> const effect = create(row.archiveName);
        QByteArray const xml = SerializeTest::writeXml(effect.get());
        // Read through the general type, so the kind has to be found from the name in the XML
        // alone.
        std::unique_ptr<Serialize::ISerializable> const read(SerializeTest::readXml(xml, storage));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetNameInArchive(), row.archiveName);
        // Compares the length and not the bytes. A dropped field or a value written with other
        // digits shows here; exact values are checked on the records above.
        EXPECT_EQ(SerializeTest::writeXml(read.get()).size(), xml.size());
    }
}

TEST(EffectKinds, ValueTypesOfTheArchive)
{
    // The flip and the mirror both have a field "vertical", and a recording shows "0" for both.
    // Only the XML names the value type: bool in the flip, int32_t in the mirror.
    Effect::Flip flip;
    flip.vertical = true;
    QByteArray const flipXml = SerializeTest::writeXml(&flip);
    EXPECT_NE(elementOf(flipXml, "vertical").find("type=bool"), std::string::npos) << elementOf(flipXml, "vertical");
    Effect::Mirror mirror;
    QByteArray const mirrorXml = SerializeTest::writeXml(&mirror);
    EXPECT_NE(elementOf(mirrorXml, "vertical").find("type=int32_t"), std::string::npos);
    Effect::RetroArtefacts retro;
    EXPECT_NE(elementOf(SerializeTest::writeXml(&retro), "grain").find("type=uint32_t"), std::string::npos);
    Effect::ChromaKey key;
    EXPECT_NE(elementOf(SerializeTest::writeXml(&key), "color").find("type=uint32_t"), std::string::npos);
    // The fade times are 64-bit, which is what lets the large negative time of the earlier test
    // survive.
    Effect::PictureInPicture inset;
    EXPECT_NE(elementOf(SerializeTest::writeXml(&inset), "fadeInTime").find("type=int64_t"), std::string::npos);
}

TEST(EffectKinds, AMissingKeepAspectReadsAsTrue)
{
    Effect::PictureInPicture inset;
    // Written as false, so that a true after reading can come only from the missing field and not
    // from the data.
    inset.keepAspect = false;
    QString xml = QString::fromUtf8(SerializeTest::writeXml(&inset));
    // Counted before the removal, because the test means something only if exactly one element was
    // really taken out.
    int const removed = xml.count(QRegularExpression(QStringLiteral("<keepAspect[^>]*/>")));
    xml.remove(QRegularExpression(QStringLiteral("<keepAspect[^>]*/>")));
    ASSERT_EQ(removed, 1);
    Serialize::ObjectStorage storage;
    // The XML is changed but still well formed, so the read has to succeed and fill the gap
    // itself.
    std::unique_ptr<Effect::PictureInPicture> const copy =
        SerializeTest::readXmlAs<Effect::PictureInPicture>(xml.toUtf8(), storage);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->keepAspect);
}

TEST(EffectKinds, AKindReadWithStrangerIdsKeepsItsOwn)
{
    Effect::Cutaway cutaway;
    SerializeTest::Recording recording = writeArchive(&cutaway);
    // Overwrites the recorded ids before reading; 7 is the id of another kind, the blur. The
    // recording is changed in place, so valueOf must give access to the stored value itself.
    SerializeTest::valueOf(recording, "id").natural = 7;
    SerializeTest::valueOf(recording, "uniqueId").natural = 7;
    Serialize::ObjectStorage storage;
    std::unique_ptr<Serialize::ISerializable> const read(SerializeTest::readArchive(recording, storage));
    auto const* const copy = dynamic_cast<Effect::Cutaway const*>(read.get());
    ASSERT_NE(copy, nullptr);
    // The kind follows from the archive name, so a cutaway keeps 14 and 32769 whatever the
    // recording says.
    EXPECT_EQ(copy->id, 14u);
    EXPECT_EQ(copy->uniqueId, 32769u);
}

TEST(EffectKinds, TwoNewRecordsDifferOnlyInTheirObjectIds)
{
    Effect::Invert const first;
    Effect::Invert const second;
    // Each record gets an object id of its own, yet the described bodies are equal, so that id
    // does not appear in them.
    EXPECT_NE(first.GetObjectId(), second.GetObjectId());
    EXPECT_EQ(describeBody(writeArchive(&first), "Effect::Invert"),
              describeBody(writeArchive(&second), "Effect::Invert"));
    // A copy takes over the fields but not the object id, or two live records would share one.
    Effect::Invert const copy(first);
    EXPECT_NE(copy.GetObjectId(), first.GetObjectId());
}

TEST(EffectKinds, TagsAndArchiveNamesDiffer)
{
    // The set drops repeated names, so 42 entries mean that no two rows of the table share one.
    std::set<std::string> names;
    for (KindRow const& row : kinds)
        names.insert(row.archiveName);
    EXPECT_EQ(names.size(), 42u);
    // The tag and the archive name are separate texts, and neither can be derived from the other:
    // the erosion's tag, for one, is spelled "effect_errosion". Code that looks up one must not
    // build it from the other.
    EXPECT_EQ(Effect::Cutaway().tag, "effet_cutaway");
    EXPECT_EQ(Effect::Cutaway().GetNameInArchive(), "Effect::Cutaway");
    // The created record is a temporary and lives until the end of the statement, long enough for
    // its tag to be compared.
    EXPECT_EQ(create("Effect::Erosion")->tag, "effect_errosion");
    EXPECT_EQ(create("Effect::RetroColors")->tag, "effet_retro_colors");
}

} // namespace
