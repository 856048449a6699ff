/*
 * Runs the project upgrade steps on small XML documents and compares the result with the document
 * expected from them. Helper functions build the XML fragments, and a StepCase pairs a body before
 * a step with the body after it. The parameterized test wraps both in an Archive element, runs the
 * named step on the first and compares the two as normalized text. Separate tests at the end cover
 * the ids given to inserted objects, damaged input and what gets logged. The expected ids depend
 * on the ids inside the fragments, so changing a number in a helper shifts the results of many
 * cases.
 */
#include "Project/Adaptor.h"

#include "ErrorLog.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QStringList>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One step of the chain by its position in the table.
std::unique_ptr<Project::AbstractAdaptor> step(char const* name)
{
    // The table is searched by adaptorName, and create() makes a fresh adaptor for every call.
    // Callers use the result without checking it, so the name constants below have to match the
    // table letter for letter.
    for (Project::UpgradeStep const& upgrade : Project::upgradeSteps()) {
        // One side has to be a std::string, because comparing two char pointers would compare
        // addresses and not the text.
        if (std::string(upgrade.adaptorName) == name)
            return upgrade.create();
    }
    ADD_FAILURE() << "no step " << name;
    return nullptr;
}

// The steps expect exactly one Archive element in the document, so a body is wrapped here and the
// cases can leave the wrapper out.
QByteArray archiveOf(QByteArray const& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Archive>" + body + "</Archive>";
}

// The element with its attributes in name order and its children, for comparing documents
// whatever the order in which the DOM keeps attributes.
QString describe(QDomElement const& element, int indent = 0)
{
    // Text nodes and comments are not described, so a difference in them goes unnoticed. The order
    // of child elements is kept, so a step that puts a field in another place fails its case.
    QStringList attributes;
    QDomNamedNodeMap const map = element.attributes();
    for (int i = 0; i < map.size(); ++i)
        attributes << map.item(i).nodeName() + "=\"" + map.item(i).nodeValue() + "\"";
    // Sorting makes y="2" x="1" and x="1" y="2" give the same line.
    attributes.sort();
    QString text = QString(indent, ' ') + element.tagName() + " " + attributes.join(' ') + "\n";
    // Each level is indented by two more spaces. Without that, a child and a following sibling
    // would give the same text, and a field inserted at the wrong depth would pass.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        text += describe(child, indent + 2);
    return text;
}

// Brings the expected XML into the same form as the adapted document. XML that does not parse is
// reported with its text, since a typing error in a case would otherwise look like a wrong result
// of the step.
std::string describeDocument(QByteArray const& xml)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(xml)) << xml.constData();
    return describe(document.documentElement()).toStdString();
}

// The step edits the document in place, so the same object is described afterwards. The result is
// compared with describeDocument(), which is why both return describe() of the root element.
std::string adapted(char const* stepName, QByteArray const& body)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(archiveOf(body)));
    step(stepName)->adapt(document);
    return describe(document.documentElement()).toStdString();
}

// The table has object id 1 and the clip from clip() has id 2, so in the transpose cases the first
// free id is 3.
QByteArray const emptyTable = R"(<RootObject type="Predeclarator" objectId="1"><predeclarations type="Array" size="0"/></RootObject>)";

// The size is passed separately and written as given. It has to equal the number of items, because
// the expected documents check that a step keeps the size attribute in line with the content.
QByteArray tableWith(QByteArray const& items, int size)
{
    return R"(<RootObject type="Predeclarator" objectId="1"><predeclarations type="Array" size=")"
        + QByteArray::number(size) + "\">" + items + "</predeclarations></RootObject>";
}

// An entry carries two ids: entryId is that of the entry itself, objectId that of the object it
// announces. In the expected results the object takes the lower one, for example object 3 and
// entry 4. Indexes count from 1.
QByteArray predeclaration(int index, long long entryId, char const* kind, long long objectId)
{
    return "<Item type=\"Item\" index=\"" + QByteArray::number(index) + "\"><Data type=\"Predeclare\" objectId=\""
        + QByteArray::number(entryId) + "\"><typeName type=\"String\" value=\"" + kind
        + "\"/><oid type=\"ObjectRef\" value=\"" + QByteArray::number(objectId)
        + "\"/><poid type=\"ObjectRef\" value=\"0\"/><refs type=\"Array\" size=\"0\"/></Data></Item>";
}

// An array item that points to an object by id. The object's own body is a separate RootObject
// beside the clip.
QByteArray reference(int index, long long objectId)
{
    return "<Item type=\"Item\" index=\"" + QByteArray::number(index) + "\"><Data type=\"ObjectRef\" value=\""
        + QByteArray::number(objectId) + "\"/></Item>";
}

// The body that a step is expected to write for a new effect. The same object id stands on the
// outer element and on both nested base parts. The effect's own fields follow the base part, and
// as describe() keeps the order of children, fields in another order would fail.
QByteArray newEffect(char const* kind, long long objectId, int kindId, char const* tag, int uniqueId,
                     QByteArray const& ownFields = QByteArray())
{
    QByteArray const id = QByteArray::number(objectId);
    return "<RootObject type=\"" + QByteArray(kind) + "\" objectId=\"" + id
        + "\"><BaseOfObject type=\"Effect::VideoEffect\" objectId=\"" + id
        + "\"><BaseOfObject type=\"Effect::Object\" objectId=\"" + id + "\"><id type=\"uint32_t\" value=\""
        + QByteArray::number(kindId) + "\"/><tag type=\"String\" value=\"" + tag
        + "\"/><uniqueId type=\"uint32_t\" value=\"" + QByteArray::number(uniqueId)
        + "\"/><description type=\"String\" value=\"\"/></BaseOfObject></BaseOfObject>" + ownFields
        + "</RootObject>";
}

// The angle is passed as text because the step has to carry it over unchanged, as in "450" or
// "-90".
QByteArray transpose(long long objectId, char const* angle)
{
    return newEffect("Effect::Transpose", objectId, 35, "effect_transpose", 35,
                     "<angle type=\"int32_t\" value=\"" + QByteArray(angle) + "\"/>");
}

// The default gives the clip an empty effects array. Passing an empty text leaves the array out
// altogether, which is a case of its own. Fields go between the type and the effects, so that an
// expected clip without its angle differs in nothing else.
QByteArray clip(char const* type, QByteArray const& fields, QByteArray const& effects = "<effects type=\"Array\" size=\"0\"/>")
{
    return "<RootObject type=\"Timeline::Clip\" objectId=\"2\"><type type=\"int32_t\" value=\"" + QByteArray(type)
        + "\"/>" + fields + effects + "</RootObject>";
}

QByteArray angle(char const* value)
{
    return "<angle type=\"int32_t\" value=\"" + QByteArray(value) + "\"/>";
}

// Both bodies are written without the Archive element, which the test adds. For a case where the
// step must do nothing, before and after are the same XML.
struct StepCase
{
    char const* what;
    char const* step;
    QByteArray before;
    QByteArray after;
};

// GoogleTest finds this function through the namespace of StepCase, so it has to stay beside the
// type. Without it a failing case would be shown as raw bytes and not by its step and description.
void PrintTo(StepCase const& stepCase, std::ostream* out)
{
    *out << stepCase.step << ": " << stepCase.what;
}

class AdaptorStep : public ::testing::TestWithParam<StepCase> {};

// The left side is parsed, changed by the step and described; the right side is merely parsed and
// described. Both pass through the same wrapper and the same normal form, so what differs is the
// work of the step.
TEST_P(AdaptorStep, rewritesTheDocument)
{
    EXPECT_EQ(adapted(GetParam().step, GetParam().before), describeDocument(archiveOf(GetParam().after)));
}

char const* const transposeStep = "Project::TransposeEffectAdaptor";

// Leaves out the body of the effect, which the case adds at the end, where the step appends new
// objects. With ids 1 and 2 in use, the effect gets 3 and its entry in the table gets 4.
QByteArray const rotatedBy90After = tableWith(predeclaration(1, 4, "Effect::Transpose", 3), 1)
    + clip("1", "", "<effects type=\"Array\" size=\"1\">" + reference(1, 3) + "</effects>");

// The clip's own angle disappears in every case that has one, even where no effect replaces it. An
// effect is made for type 1 alone, and when the angle is not a multiple of 360: 450 leaves 90 and
// gets one, while 360 and -720 leave 0 and get none. The effect keeps the text as written, so 450
// is not reduced to 90. Without an effects array there is nothing to hang the effect on, so the
// table stays empty too.
INSTANTIATE_TEST_SUITE_P(
    Transpose, AdaptorStep,
    ::testing::Values(
        StepCase{"a video clip turned by 90 gets a transpose effect", transposeStep,
                 emptyTable + clip("1", angle("90")), rotatedBy90After + transpose(3, "90")},
        StepCase{"the angle is kept as written", transposeStep, emptyTable + clip("1", angle("-90")),
                 tableWith(predeclaration(1, 4, "Effect::Transpose", 3), 1)
                     + clip("1", "", "<effects type=\"Array\" size=\"1\">" + reference(1, 3) + "</effects>")
                     + transpose(3, "-90")},
        StepCase{"450 degrees", transposeStep, emptyTable + clip("1", angle("450")),
                 tableWith(predeclaration(1, 4, "Effect::Transpose", 3), 1)
                     + clip("1", "", "<effects type=\"Array\" size=\"1\">" + reference(1, 3) + "</effects>")
                     + transpose(3, "450")},
        StepCase{"no turn", transposeStep, emptyTable + clip("1", angle("0")), emptyTable + clip("1", "")},
        StepCase{"a full turn", transposeStep, emptyTable + clip("1", angle("360")), emptyTable + clip("1", "")},
        StepCase{"two full turns back", transposeStep, emptyTable + clip("1", angle("-720")), emptyTable + clip("1", "")},
        StepCase{"no angle", transposeStep, emptyTable + clip("1", ""), emptyTable + clip("1", "")},
        StepCase{"an angle that is no number", transposeStep, emptyTable + clip("1", angle("ninety")),
                 emptyTable + clip("1", "")},
        StepCase{"an audio clip", transposeStep, emptyTable + clip("2", angle("90")), emptyTable + clip("2", "")},
        StepCase{"a title", transposeStep, emptyTable + clip("4", angle("90")), emptyTable + clip("4", "")},
        // A field of a record held inside the clip comes first in the document, yet the clip's
        // own angle is the one that counts and goes.
        StepCase{"the clip's own angle, not a nested one", transposeStep,
                 emptyTable + clip("1", "<inner type=\"Inner\">" + angle("45") + "</inner>" + angle("90")),
                 tableWith(predeclaration(1, 4, "Effect::Transpose", 3), 1)
                     + clip("1", "<inner type=\"Inner\">" + angle("45") + "</inner>",
                            "<effects type=\"Array\" size=\"1\">" + reference(1, 3) + "</effects>")
                     + transpose(3, "90")},
        StepCase{"without a predeclaration table the effect still joins the clip", transposeStep,
                 clip("1", angle("90")),
                 clip("1", "", "<effects type=\"Array\" size=\"1\">" + reference(1, 3) + "</effects>") + transpose(3, "90")},
        StepCase{"without an effects array no effect is made", transposeStep, emptyTable + clip("1", angle("90"), ""),
                 emptyTable + clip("1", "", "")}));

char const* const namespaceStep = "Project::EffectNamespaceAdaptor";

// The prefix is added in three places: the type of an object, the type of its base part and the
// name in the predeclaration. These must change together, or an entry would announce a kind that
// its object no longer has. Names are matched whole and by case, so "crossfade" stays, and a name
// that already has its prefix does not get a second one. A String field whose value happens to be
// "Crossfade" is content and stays as well.
INSTANTIATE_TEST_SUITE_P(
    EffectNamespace, AdaptorStep,
    ::testing::Values(
        StepCase{"an effect, its base part and its predeclaration", namespaceStep,
                 tableWith(predeclaration(1, 6, "AutoEnhance", 5), 1)
                     + R"(<RootObject type="AutoEnhance" objectId="5"><BaseOfObject type="VideoEffect" objectId="5"/></RootObject>)",
                 tableWith(predeclaration(1, 6, "Effect::AutoEnhance", 5), 1)
                     + R"(<RootObject type="Effect::AutoEnhance" objectId="5"><BaseOfObject type="Effect::VideoEffect" objectId="5"/></RootObject>)"},
        StepCase{"a transition, and blur is one", namespaceStep,
                 R"(<RootObject type="Crossfade" objectId="5"/><RootObject type="Blur" objectId="6"/>)",
                 R"(<RootObject type="Transition::Crossfade" objectId="5"/><RootObject type="Transition::Blur" objectId="6"/>)"},
        StepCase{"names with a namespace, in another case, and field elements stay", namespaceStep,
                 tableWith(predeclaration(1, 6, "Effect::Transpose", 5), 1)
                     + R"(<RootObject type="Transition::Crossfade" objectId="5"><name type="String" value="Crossfade"/></RootObject><RootObject type="crossfade" objectId="7"/>)",
                 tableWith(predeclaration(1, 6, "Effect::Transpose", 5), 1)
                     + R"(<RootObject type="Transition::Crossfade" objectId="5"><name type="String" value="Crossfade"/></RootObject><RootObject type="crossfade" objectId="7"/>)"}));

// Builds one clip map with an item for each value. The values are texts so that a case can also
// hold something that is no number, such as "x".
QByteArray tracks(std::initializer_list<char const*> values)
{
    QByteArray items;
    for (char const* value : values)
        items += "<Item type=\"Item\"><Data type=\"Timeline::ClipTiming\"><track type=\"int32_t\" value=\""
            + QByteArray(value) + "\"/></Data></Item>";
    return "<RootObject type=\"Timeline::Object\" objectId=\"3\"><clips type=\"Array\">" + items
        + "</clips></RootObject>";
}

// The mapping is 1 to 16, 2 to 48, 3 to 64, 4 to 80 and 5 to 96, and other values stay. None of
// the new numbers lies between 1 and 5, so a converted value cannot be taken for an old one. In
// the second case the track of the second map keeps its 2, and so does a track element outside a
// clip map keep its 3.
INSTANTIATE_TEST_SUITE_P(
    TrackValue, AdaptorStep,
    ::testing::Values(StepCase{"old numbers become track types", "Project::TrackValueAdapter",
                               tracks({"1", "2", "3", "4", "5", "0", "6", "16", "32", "x"}),
                               tracks({"16", "48", "64", "80", "96", "0", "6", "16", "32", "x"})},
                      StepCase{"only the first clip map counts", "Project::TrackValueAdapter",
                               tracks({"1"}) + tracks({"2"}) + R"(<RootObject type="Other"><track value="3"/></RootObject>)",
                               tracks({"16"}) + tracks({"2"}) + R"(<RootObject type="Other"><track value="3"/></RootObject>)"}));

// The Base64 text of a double as a default data stream writes it.
QByteArray bitsOf(double value)
{
    // A default stream writes eight bytes with the highest first. For 2.0 these are 40 hex and
    // seven zero bytes, which gives QAAAAAAAAAA=, the text that a preset case below spells out.
    QByteArray bits;
    QDataStream(&bits, QIODevice::WriteOnly) << value;
    return bits.toBase64();
}

// The direction is unsigned here and signed in crossFadeAfter(), because the step converts both
// fields of this kind in one go. smoothPart is left to the caller, who decides whether it has
// stored bits.
QByteArray crossFade(QByteArray const& smoothPart)
{
    return "<RootObject type=\"Transition::DirectCrossFade\" objectId=\"5\"><BaseOfObject type=\"Transition::Object\" "
           "objectId=\"5\"/><direction type=\"uint32_t\" value=\"2\"/>"
        + smoothPart + "</RootObject>";
}

// Writes the number twice, as readable text and as exact bits. The case without bits shows that
// the step goes by the bits and not by the text.
QByteArray storedDouble(double value)
{
    return "<smoothPart type=\"double\" value=\"" + QByteArray::number(value) + "\" binaryData=\"" + bitsOf(value) + "\"/>";
}

// The converted field has no binaryData attribute any more. If the step left it behind, the extra
// attribute would show up in the comparison.
QByteArray crossFadeAfter(char const* smoothPart)
{
    return "<RootObject type=\"Transition::DirectCrossFade\" objectId=\"5\"><BaseOfObject type=\"Transition::Object\" "
           "objectId=\"5\"/><direction type=\"int32_t\" value=\"2\"/><smoothPart type=\"int32_t\" value=\""
        + QByteArray(smoothPart) + "\"/></RootObject>";
}

char const* const enumcastStep = "Project::EnumcastAdaptor";

// Fractions are cut off, so 3.9 gives 3 and -2.5 gives -2. What does not fit a signed 32-bit field
// gives the default 4: 3e9 is above 2147483647, and infinity and not-a-number have no integer at
// all. Missing bits are another matter and give 0, even with 3.9 in the value text. A uint32_t
// field of a kind that the step does not list, such as the type of a blur, keeps its type, and an
// absent field is not created.
INSTANTIATE_TEST_SUITE_P(
    Enumcast, AdaptorStep,
    ::testing::Values(
        StepCase{"a direction", enumcastStep,
                 R"(<RootObject type="Transition::Wipe"><direction type="uint32_t" value="3"/></RootObject>)",
                 R"(<RootObject type="Transition::Wipe"><direction type="int32_t" value="3"/></RootObject>)"},
        StepCase{"3.9 rounds toward zero", enumcastStep, crossFade(storedDouble(3.9)), crossFadeAfter("3")},
        StepCase{"-2.5", enumcastStep, crossFade(storedDouble(-2.5)), crossFadeAfter("-2")},
        StepCase{"0.75", enumcastStep, crossFade(storedDouble(0.75)), crossFadeAfter("0")},
        StepCase{"no stored bits", enumcastStep, crossFade(R"(<smoothPart type="double" value="3.9"/>)"),
                 crossFadeAfter("0")},
        StepCase{"not a number gets the default", enumcastStep,
                 crossFade(storedDouble(std::numeric_limits<double>::quiet_NaN())), crossFadeAfter("4")},
        StepCase{"infinity gets the default", enumcastStep,
                 crossFade(storedDouble(-std::numeric_limits<double>::infinity())), crossFadeAfter("4")},
        StepCase{"beyond the integer range gets the default", enumcastStep, crossFade(storedDouble(1e300)),
                 crossFadeAfter("4")},
        StepCase{"beyond the 32-bit field gets the default", enumcastStep, crossFade(storedDouble(3e9)),
                 crossFadeAfter("4")},
        StepCase{"both fields of a mirror, another kind untouched, a missing field", enumcastStep,
                 R"(<RootObject type="Effect::Mirror"><vertical type="uint32_t" value="1"/><horizontal type="uint32_t" value="0"/></RootObject>)"
                 R"(<RootObject type="Effect::Blur"><type type="uint32_t" value="1"/></RootObject><RootObject type="Transition::Shatter"/>)",
                 R"(<RootObject type="Effect::Mirror"><vertical type="int32_t" value="1"/><horizontal type="int32_t" value="0"/></RootObject>)"
                 R"(<RootObject type="Effect::Blur"><type type="uint32_t" value="1"/></RootObject><RootObject type="Transition::Shatter"/>)"},
        StepCase{"the kind's own field, not one of a nested record", enumcastStep,
                 R"(<RootObject type="Transition::Wipe"><inner type="Inner"><direction type="uint32_t" value="9"/></inner><direction type="uint32_t" value="3"/></RootObject>)",
                 R"(<RootObject type="Transition::Wipe"><inner type="Inner"><direction type="uint32_t" value="9"/></inner><direction type="int32_t" value="3"/></RootObject>)"}));

// Puts the tag into the base part, where the step looks for it, and the fields after that part,
// where the step changes or appends them.
QByteArray withTag(char const* kind, char const* tag, QByteArray const& fields)
{
    return "<RootObject type=\"" + QByteArray(kind) + "\" objectId=\"5\"><BaseOfObject type=\"Transition::Object\" "
           "objectId=\"5\"><tag type=\"String\" value=\"" + tag + "\"/></BaseOfObject>" + fields + "</RootObject>";
}

char const* const presetStep = "Project::PresetSettingsAdapter";

// Kind and tag together select the settings: a listed kind with the tag "Other" gets none. A field
// that exists is replaced as a whole but keeps its place, so amplitude stays before other and
// loses its old attribute, while the missing period goes to the end. In the find edges case the
// tag sits two base parts deep and is still found. The last case has an element that carries a
// listed kind and tag but is no RootObject, and it has to stay as it is.
INSTANTIATE_TEST_SUITE_P(
    PresetSettings, AdaptorStep,
    ::testing::Values(
        StepCase{"a present field is replaced in place, a missing one appended", presetStep,
                 withTag("Transition::Ripple", "Warp2WavesLeftDown",
                         R"(<amplitude type="int32_t" value="1" old="yes"/><other type="bool" value="1"/>)"),
                 withTag("Transition::Ripple", "Warp2WavesLeftDown",
                         R"(<amplitude type="uint32_t" value="48"/><other type="bool" value="1"/><period type="uint32_t" value="24"/>)")},
        StepCase{"a double gets its bits", presetStep,
                 "<RootObject type=\"Effect::FindEdges\"><BaseOfObject type=\"Effect::VideoEffect\"><BaseOfObject "
                 "type=\"Effect::Object\"><tag type=\"String\" value=\"FindEdges\"/></BaseOfObject></BaseOfObject></RootObject>",
                 "<RootObject type=\"Effect::FindEdges\"><BaseOfObject type=\"Effect::VideoEffect\"><BaseOfObject "
                 "type=\"Effect::Object\"><tag type=\"String\" value=\"FindEdges\"/></BaseOfObject></BaseOfObject>"
                 "<sensibility type=\"double\" value=\"2\" binaryData=\"QAAAAAAAAAA=\"/><type type=\"int32_t\" value=\"0\"/></RootObject>"},
        StepCase{"only direct children are the present field", presetStep,
                 withTag("Transition::Matrix", "MatrixSmallBlocksSmooth", "<inner><blockCount value=\"1\"/></inner>"),
                 withTag("Transition::Matrix", "MatrixSmallBlocksSmooth",
                         R"(<inner><blockCount value="1"/></inner><blockCount type="uint32_t" value="15"/>)")},
        StepCase{"unlisted tags and kinds, no base part, a body under a field name", presetStep,
                 withTag("Transition::Matrix", "Other", "") + withTag("Transition::Wipe", "Waterbrush - Rough", "")
                     + R"(<RootObject type="Transition::Matrix"/>)"
                     + "<Body type=\"Transition::Matrix\"><BaseOfObject><tag value=\"MatrixSmallBlocksSmooth\"/></BaseOfObject></Body>",
                 withTag("Transition::Matrix", "Other", "") + withTag("Transition::Wipe", "Waterbrush - Rough", "")
                     + R"(<RootObject type="Transition::Matrix"/>)"
                     + "<Body type=\"Transition::Matrix\"><BaseOfObject><tag value=\"MatrixSmallBlocksSmooth\"/></BaseOfObject></Body>"}));

// The element name and the type can be varied separately, because the step acts when both match.
// The color is there to show that other fields of the pen survive.
QByteArray pen(QByteArray const& fields, char const* name = "outline", char const* type = "Types::Pen")
{
    return "<RootObject type=\"Overlay::Item\"><" + QByteArray(name) + " type=\"" + type + "\"><color type=\"uint32_t\" value=\"7\"/>"
        + fields + "</" + name + "></RootObject>";
}

char const* const penStep = "Project::PenEnableAdaptor";
QByteArray const on = R"(<enabled type="bool" value="1"/>)";
QByteArray const off = R"(<enabled type="bool" value="0"/>)";

// The width is judged by its text: "0" or no width element switches the pen off, while "00" and
// "0.0" switch it on although they are zero as numbers. A width element without a value also
// counts as on. A pen that already has the flag keeps it, even when it says 0 beside a width of 3.
INSTANTIATE_TEST_SUITE_P(
    PenEnable, AdaptorStep,
    ::testing::Values(
        StepCase{"width 3", penStep, pen(R"(<width value="3"/>)"), pen(R"(<width value="3"/>)" + on)},
        StepCase{"width 0", penStep, pen(R"(<width value="0"/>)"), pen(R"(<width value="0"/>)" + off)},
        StepCase{"no width", penStep, pen(""), pen(off)},
        StepCase{"a width without value, 00 and 0.0 draw", penStep,
                 pen("<width/>") + pen(R"(<width value="00"/>)") + pen(R"(<width value="0.0"/>)"),
                 pen("<width/>" + on) + pen(R"(<width value="00"/>)" + on) + pen(R"(<width value="0.0"/>)" + on)},
        StepCase{"a pen with its flag", penStep, pen(R"(<width value="3"/><enabled type="bool" value="0"/>)"),
                 pen(R"(<width value="3"/><enabled type="bool" value="0"/>)")},
        StepCase{"other types and other names", penStep,
                 pen(R"(<width value="3"/>)", "outline", "Types::Rect") + pen(R"(<width value="3"/>)", "border"),
                 pen(R"(<width value="3"/>)", "outline", "Types::Rect") + pen(R"(<width value="3"/>)", "border")}));

// The default "0" is the state before the step. Expected documents pass "15", the value that the
// step writes into each chroma key.
QByteArray chromaKey(long long objectId, char const* uniqueId = "0")
{
    QByteArray const id = QByteArray::number(objectId);
    return "<RootObject type=\"Effect::ChromaKey\" objectId=\"" + id + "\"><BaseOfObject type=\"Effect::VideoEffect\" objectId=\""
        + id + "\"><BaseOfObject type=\"Effect::Object\" objectId=\"" + id + "\"><uniqueId type=\"uint32_t\" value=\""
        + uniqueId + "\"/></BaseOfObject></BaseOfObject></RootObject>";
}

// The tag is compared as text, so its spelling here is part of what the step has to write.
QByteArray cutaway(long long objectId)
{
    return newEffect("Effect::Cutaway", objectId, 14, "effet_cutaway", 32769);
}

// Numbers the references from 1 and uses the last number as the size: {5, 8} gives the indexes 1
// and 2 and size 2. An empty list gives size 0.
QByteArray effectsOf(std::initializer_list<long long> ids)
{
    QByteArray items;
    int index = 0;
    for (long long id : ids)
        items += reference(++index, id);
    return "<effects type=\"Array\" size=\"" + QByteArray::number(index) + "\">" + items + "</effects>";
}

char const* const chromaStep = "Project::ChromaKeyPiPAdaptor";
// This is 2 to the power of 32 plus 1 and fits no 32-bit type, while the number below fits an
// unsigned one but not a signed one. Qt's toInt() gives 0 for both, so a step using it would take
// the clip without a key for a keyed one.
long long const above32Bits = 4294967297LL;
long long const above31Bits = 3000000000LL;

// Each chroma key gets its new uniqueId whether a clip uses it or not, but a cutaway is made for a
// clip that refers to a key. It comes last in the clip's effects and is made once per clip, even
// with two keys. With 8 as the highest id, the cutaway gets 9 and its entry 10. In the last case
// the first clip has to stay unchanged, since its effect is not the key.
INSTANTIATE_TEST_SUITE_P(
    ChromaKeyPiP, AdaptorStep,
    ::testing::Values(
        StepCase{"no chroma key", chromaStep, emptyTable + clip("1", "", effectsOf({9})),
                 emptyTable + clip("1", "", effectsOf({9}))},
        StepCase{"a keyed clip gets a cutaway", chromaStep, emptyTable + chromaKey(8) + clip("1", "", effectsOf({5, 8})),
                 tableWith(predeclaration(1, 10, "Effect::Cutaway", 9), 1) + chromaKey(8, "15")
                     + clip("1", "", effectsOf({5, 8, 9})) + cutaway(9)},
        StepCase{"two keys give one cutaway", chromaStep,
                 emptyTable + chromaKey(7) + chromaKey(8) + clip("1", "", effectsOf({7, 8})),
                 tableWith(predeclaration(1, 10, "Effect::Cutaway", 9), 1) + chromaKey(7, "15") + chromaKey(8, "15")
                     + clip("1", "", effectsOf({7, 8, 9})) + cutaway(9)},
        StepCase{"an unused key only gets its group", chromaStep, emptyTable + chromaKey(8),
                 emptyTable + chromaKey(8, "15")},
        // Ids are 64-bit: read as 32-bit numbers, the key and the other effect would read alike.
        StepCase{"ids above 32 bits", chromaStep,
                 emptyTable + chromaKey(above32Bits) + clip("1", "", effectsOf({above31Bits}))
                     + clip("1", "", effectsOf({above32Bits})),
                 tableWith(predeclaration(1, above32Bits + 2, "Effect::Cutaway", above32Bits + 1), 1)
                     + chromaKey(above32Bits, "15") + clip("1", "", effectsOf({above31Bits}))
                     + clip("1", "", effectsOf({above32Bits, above32Bits + 1})) + cutaway(above32Bits + 1)}));

QByteArray file(char const* id, char const* path)
{
    return "<RootObject type=\"File\" objectId=\"" + QByteArray(id) + "\"><path type=\"StringPtr\" value=\"" + path
        + "\" isNull=\"0\"/></RootObject>";
}

// The extra fields come before the file reference. That lets a case put a nested file element
// ahead of the clip's own one, so that a search by document order would find the wrong file.
QByteArray clipOfFile(char const* id, QByteArray const& extra = QByteArray())
{
    return "<RootObject type=\"Timeline::Clip\">" + extra + "<file type=\"ObjectRef\" value=\"" + QByteArray(id)
        + "\"/><pathStabilized type=\"StringPtr\" isNull=\"1\"/></RootObject>";
}

QByteArray original(char const* path)
{
    return "<pathOriginal type=\"StringPtr\" value=\"" + QByteArray(path) + "\" isNull=\"0\"/>";
}

// The same clip with pathOriginal appended after the last field, as the step is expected to leave
// it.
QByteArray clipOfFileAfter(char const* id, char const* path, QByteArray const& extra = QByteArray())
{
    return "<RootObject type=\"Timeline::Clip\">" + extra + "<file type=\"ObjectRef\" value=\"" + QByteArray(id)
        + "\"/><pathStabilized type=\"StringPtr\" isNull=\"1\"/>" + original(path) + "</RootObject>";
}

char const* const stabilizationStep = "Project::StabilizationAdaptor";

// The step follows the clip's file reference to the object with that id and copies its path into
// the clip. Two clips of one file each get their own copy. Nothing is added when the reference is
// 0, when it names an object that does not exist, when the path is empty or when the clip has no
// file field. With a nested reference to file 5 ahead of the clip's own reference to 4, the path
// of file 4 is the right one.
INSTANTIATE_TEST_SUITE_P(
    Stabilization, AdaptorStep,
    ::testing::Values(
        StepCase{"two clips of one file", stabilizationStep,
                 file("4", "/media/a.mp4") + clipOfFile("4") + clipOfFile("4"),
                 file("4", "/media/a.mp4") + clipOfFileAfter("4", "/media/a.mp4") + clipOfFileAfter("4", "/media/a.mp4")},
        StepCase{"no file, an empty path, a missing reference", stabilizationStep,
                 file("4", "") + clipOfFile("0") + clipOfFile("4") + clipOfFile("9")
                     + "<RootObject type=\"Timeline::Clip\"/>",
                 file("4", "") + clipOfFile("0") + clipOfFile("4") + clipOfFile("9")
                     + "<RootObject type=\"Timeline::Clip\"/>"},
        StepCase{"the clip's own file, not a nested one", stabilizationStep,
                 file("4", "/media/a.mp4") + file("5", "/media/b.mp4")
                     + clipOfFile("4", R"(<inner type="Inner"><file type="ObjectRef" value="5"/></inner>)"),
                 file("4", "/media/a.mp4") + file("5", "/media/b.mp4")
                     + clipOfFileAfter("4", "/media/a.mp4", R"(<inner type="Inner"><file type="ObjectRef" value="5"/></inner>)")}));

// Unlike clip(), this takes the object id, so that several clips can stand in one document with
// ids in any order.
QByteArray rotatedClip(long long objectId)
{
    return "<RootObject type=\"Timeline::Clip\" objectId=\"" + QByteArray::number(objectId)
        + "\"><type type=\"int32_t\" value=\"1\"/><angle type=\"int32_t\" value=\"90\"/><effects type=\"Array\" size=\"0\"/></RootObject>";
}

// Returns the ids of the objects of the kind first and then those of their table entries, both in
// document order. It reads the document after the step and cannot tell new objects from old ones,
// so the body passed in must not contain the kind already.
QList<long long> newObjectIds(char const* stepName, QByteArray const& body, char const* kind)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(archiveOf(body)));
    step(stepName)->adapt(document);
    QList<long long> ids;
    QDomNodeList const bodies = document.elementsByTagName("RootObject");
    for (int i = 0; i < bodies.size(); ++i) {
        QDomElement const element = bodies.item(i).toElement();
        if (element.attribute("type") == kind)
            ids << element.attribute("objectId").toLongLong();
    }
    QDomNodeList const entries = document.elementsByTagName("Data");
    for (int i = 0; i < entries.size(); ++i) {
        QDomElement const element = entries.item(i).toElement();
        // References inside an effects array are Data elements too, so the type is checked before
        // the name of the announced kind.
        if (element.attribute("type") == "Predeclare" && element.firstChildElement("typeName").attribute("value") == kind)
            ids << element.attribute("objectId").toLongLong();
    }
    return ids;
}

// The new ids start above the highest id of the whole document, not above that of the clip at
// hand. With clips 100, 20 and 30, the effects get 101, 103 and 105 and their entries 102, 104 and
// 106, because each effect takes two ids in a row. Counting from the clip's own id would give 21
// and 31, which a later object could also receive. The chroma key step follows the same pattern
// from 60 on.
TEST(AdaptorSteps, insertedObjectsTakeIdsAboveTheHighestInUse)
{
    EXPECT_THAT(newObjectIds(transposeStep, emptyTable + rotatedClip(100) + rotatedClip(20) + rotatedClip(30),
                             "Effect::Transpose"),
                ElementsAre(101, 103, 105, 102, 104, 106));
    EXPECT_THAT(newObjectIds(chromaStep,
                             emptyTable + chromaKey(60) + clip("1", "", effectsOf({60})) + clip("1", "", effectsOf({60})),
                             "Effect::Cutaway"),
                ElementsAre(61, 63, 62, 64));
}

// Every step on documents that lack what it looks for, or carry it malformed: the step keeps
// to null elements and empty texts and leaves a document that still parses.
TEST(AdaptorSteps, stepsSurviveDamagedDocuments)
{
    // The bodies are well-formed XML with missing or senseless content: objects without fields,
    // sizes and ids that are no numbers, bits that are no Base64, and a track number too large for
    // 64 bits.
    QByteArray const damaged[] = {
        "<RootObject/><RootObject type=\"Predeclarator\"/><RootObject type=\"Timeline::Clip\"/>",
        "<RootObject type=\"Timeline::Clip\"><angle value=\"90\"/><type value=\"1\"/><effects size=\"x\"><Item/></effects>"
        "<file value=\"\"/></RootObject><RootObject type=\"File\"><path/></RootObject>",
        "<RootObject type=\"Effect::ChromaKey\" objectId=\"x\"/><RootObject type=\"Timeline::Clip\"><effects>"
        "<Item/><Item><Data/></Item></effects></RootObject>",
        "<RootObject type=\"Transition::DirectCrossFade\"><smoothPart binaryData=\"!!\"/></RootObject>"
        "<RootObject type=\"Transition::Ripple\"><BaseOfObject/></RootObject><outline type=\"Types::Pen\"/>",
        "<RootObject type=\"Timeline::Object\"><clips><track/><track value=\"99999999999999999999\"/></clips></RootObject>",
    };
    for (QByteArray const& body : damaged) {
        QDomDocument document;
        ASSERT_TRUE(document.setContent(archiveOf(body)));
        // One document goes through all steps in the order of the table, so a later step also sees
        // what the earlier ones made of the damage.
        for (Project::UpgradeStep const& upgrade : Project::upgradeSteps())
            upgrade.create()->adapt(document);
        QDomDocument reread;
        EXPECT_TRUE(reread.setContent(document.toByteArray(4))) << body.constData();
    }
}

// Infinity makes the step fall back to 4. The message has to name the field and the value used, so
// that the change can be traced in the log. Exactly one line is expected, so the direction,
// converted in the same run, must not be logged.
TEST(AdaptorSteps, aStoredDoubleThatIsNoIntegerIsLogged)
{
    ProjectTest::ErrorLog log(google::GLOG_WARNING);
    adapted(enumcastStep, crossFade(storedDouble(std::numeric_limits<double>::infinity())));
    // This has to be an ASSERT, because the next lines read the first entry of the list.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr("\"smoothPart\""));
    EXPECT_THAT(log.lines[0], HasSubstr("default 4"));
}

TEST(AdaptorSteps, aDocumentWithoutOneArchiveIsLoggedAndLeftAlone)
{
    // The first Archive holds a rotated clip that the transpose step would change if it simply
    // took the first Archive it found. That gives the comparison at the end something to detect.
    QByteArray const twoArchives = "<Root><Archive>" + emptyTable + clip("1", angle("90")) + "</Archive><Archive/></Root>";
    for (Project::UpgradeStep const& upgrade : Project::upgradeSteps()) {
        QDomDocument document;
        ASSERT_TRUE(document.setContent(twoArchives));
        // A new log for each step, so that the expected single line belongs to this step and not
        // to an earlier one.
        ProjectTest::ErrorLog log;
        upgrade.create()->adapt(document);
        EXPECT_THAT(log.lines, ElementsAre("<Archive> element not found")) << upgrade.adaptorName;
        EXPECT_EQ(describe(document.documentElement()).toStdString(), describeDocument(twoArchives)) << upgrade.adaptorName;
    }
}

} // namespace
