/*
 * Holds a table from kind and preset tag to the fields that preset stands for, and writes those
 * fields into the matching bodies of the document. The constructor builds the table through add();
 * parse() groups the RootObject bodies by kind and tag, keeping those the table knows; adapt()
 * then passes each pair of body and field to write(). The bodies are shared QDom handles, so the
 * edits land in the document.
 */
#include "Project/PresetSettingsAdapter.h"

#include "Project/DomHelpers.h"

#include <QDataStream>
#include <QPair>

namespace Project {

class PresetSettingsAdapter::Impl
{
public:
    Impl()
    {
        // The order of the calls for one kind and tag is the order in which its absent fields are
        // appended: "Waterbrush - Smooth" gets angle -45, then type 0.
        add("Transition::Matrix", "MatrixMediumBlocksSmooth", "blockCount", "uint32_t", "3");
        add("Transition::Matrix", "MatrixSmallBlocksSmooth", "blockCount", "uint32_t", "15");
        add("Transition::Waterbrush", "Waterbrush - Smooth", "angle", "int32_t", "-45");
        add("Transition::Waterbrush", "Waterbrush - Rough", "angle", "int32_t", "45");
        add("Transition::Waterbrush", "Waterbrush - Smooth", "type", "int32_t", "0");
        add("Transition::Waterbrush", "Waterbrush - Rough", "type", "int32_t", "1");
        struct Ripple
        {
            char const* tag;
            char const* amplitude;
            char const* period;
        };
        Ripple const ripples[] = {
            {"Ripple2WavesFromCenter", "32", "7"}, {"Ripple2WavesRightUp", "32", "24"},
            {"Ripple3WavesLeftDown", "24", "35"},  {"Ripple4WavesRightDown", "24", "10"},
            {"Warp1WaveFromCenter", "64", "16"},   {"Warp2WavesLeftDown", "48", "24"},
            {"Warp3WavesRightUp", "48", "32"},
        };
        for (Ripple const& ripple : ripples)
            add("Transition::Ripple", ripple.tag, "amplitude", "uint32_t", ripple.amplitude);
        // Runs after the amplitudes, so Ripple2WavesRightUp gets amplitude 32 followed by period
        // 24.
        for (Ripple const& ripple : ripples)
            add("Transition::Ripple", ripple.tag, "period", "uint32_t", ripple.period);
        // Builds tags such as "DirectCrossFadeLeftUp"; the temporary byte array lives until add()
        // returns, and add() copies the text.
        for (char const* direction : {"Up", "Down", "LeftUp", "RightUp", "Left", "Right"})
            add("Transition::DirectCrossFade", QByteArray("DirectCrossFade").append(direction).constData(),
                "smoothPart", "int32_t", "4");
        add("Effect::FindEdges", "FindEdges", "sensibility", "double", "2");
        add("Effect::FindEdges", "FindEdges", "type", "int32_t", "0");
    }

    void adapt(QDomDocument& document)
    {
        if (!parse(document))
            return;
        for (auto kind = objects.cbegin(); kind != objects.cend(); ++kind) {
            for (auto preset = kind.value().cbegin(); preset != kind.value().cend(); ++preset) {
                // Both keys exist, since parse() grouped the bodies by keys it had found in the
                // table, so operator[] inserts nothing.
                QList<Field> const& fields = presets[kind.key()][preset.key()];
                // Copying the handle gives write() a non-const element that still refers to the
                // document's node.
                for (QDomElement object : preset.value()) {
                    for (Field const& field : fields)
                        write(document, object, field);
                }
            }
        }
    }

private:
    // A field element to write: its name and its attributes in order.
    using Field = QPair<QString, QList<QPair<QString, QString>>>;

    void add(char const* kind, char const* tag, char const* name, char const* type, char const* value)
    {
        QList<QPair<QString, QString>> const attributes{{QStringLiteral("type"), QString::fromLatin1(type)},
                                                        {QStringLiteral("value"), QString::fromLatin1(value)}};
        presets[QString::fromLatin1(kind)][QString::fromLatin1(tag)].append(Field(QString::fromLatin1(name), attributes));
    }

    bool parse(QDomDocument const& document)
    {
        Dom::ArchiveElements const found = Dom::archiveElements(document, {QStringLiteral("RootObject")});
        if (found.archive.isNull())
            return false;
        for (QDomElement const& body : found.named[0]) {
            auto const kind = presets.constFind(body.attribute(QStringLiteral("type")));
            if (kind == presets.constEnd())
                continue;
            // The tag is a field of the common base part, nested inside the kind's own bases.
            QString const tag = Dom::fieldOf(body.firstChildElement(QStringLiteral("BaseOfObject")),
                                             QStringLiteral("tag"))
                                    .attribute(QStringLiteral("value"));
            // A body whose tag the table does not list under its kind is left as it is.
            if (kind.value().contains(tag))
                objects[kind.key()][tag].append(body);
        }
        return true;
    }

    static void write(QDomDocument& document, QDomElement& object, Field const& field)
    {
        QDomElement element = document.createElement(field.first);
        for (QPair<QString, QString> const& attribute : field.second)
            element.setAttribute(attribute.first, attribute.second);
        // A double needs its bits beside the text; in the table that is the sensibility of
        // FindEdges.
        if (element.attribute(QStringLiteral("type")) == QLatin1String("double"))
            element.setAttribute(QStringLiteral("binaryData"), doubleBits(element.attribute(QStringLiteral("value"))));
        // Looks at direct children alone, so a field of the same name inside a base part is not
        // touched. Replacing keeps the field's position, overrides the stored value and drops the
        // old attributes, including any binaryData.
        QDomElement const present = object.firstChildElement(field.first);
        if (present.isNull())
            object.appendChild(element);
        else
            object.replaceChild(element, present);
    }

    // The bits of the double as the archive writer stores them beside its text.
    static QString doubleBits(QString const& text)
    {
        // The text "2" becomes the bytes 40 00 00 00 00 00 00 00, big-endian by QDataStream's
        // default, and so "QAAAAAAAAAA=".
        QByteArray bits;
        QDataStream(&bits, QIODevice::WriteOnly) << text.toDouble();
        return QString::fromLatin1(bits.toBase64());
    }

    QMap<QString, QMap<QString, QList<Field>>> presets;
    // Kind, then tag, to the bodies found; filled by parse() and read by adapt().
    QMap<QString, QMap<QString, QList<QDomElement>>> objects;
};

PresetSettingsAdapter::PresetSettingsAdapter() : m_impl(std::make_unique<Impl>()) {}

PresetSettingsAdapter::~PresetSettingsAdapter() = default;

void PresetSettingsAdapter::adapt(QDomDocument& document)
{
    m_impl->adapt(document);
}

} // namespace Project
