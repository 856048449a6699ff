/*
 * Parses the XML into a tree of Chunks on construction, which the reads then take apart. A Name
 * read only stores the name; the next value or opening read uses it up in chunkRead, which moves
 * the matching child from the current element onto m_stack, and chunkEnd drops it again. An
 * element that is not found is counted in m_skip instead, so opening and closing reads must stay
 * paired even when nothing was there.
 */
#include "serialize/ParserQDS.h"

#include "serialize/Errors.h"
#include "serialize/IContentExtractor.h"
#include "serialize/ObjectStorage.h"
#include "serialize/XMLHelper.h"
#include "serialize/XmlStringHolder.h"

#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>
#include <vector>

namespace Serialize {

namespace {

using Chunk = ParserQDS::Chunk;

[[noreturn]] void refuse(QXmlStreamReader const& reader, QString const& problem)
{
    QString const message = QStringLiteral("The XML archive is damaged: %1 (line %2, column %3)")
                                .arg(problem)
                                .arg(reader.lineNumber())
                                .arg(reader.columnNumber());
    throw MalformedArchive(message.toStdString());
}

// One shared copy of each element and attribute name: documents repeat a few names a lot.
class NameTable
{
public:
    QString intern(QStringRef const& name)
    {
        QString text = name.toString();
        auto const known = m_names.constFind(text);
        if (known != m_names.constEnd())
            return *known;
        m_names.insert(text);
        // QString shares its buffer between copies, so the text returned here and the one kept in
        // the set, like each later repeat, use the same memory.
        return text;
    }

private:
    QSet<QString> m_names;
};

QXmlStreamAttributes copyAttributes(QXmlStreamReader const& reader, NameTable& names)
{
    QXmlStreamAttributes copy;
    for (QXmlStreamAttribute const& attribute : reader.attributes()) {
        // Measured on the reader's view, before toString makes a copy of the value.
        if (attribute.value().size() > ParserQDS::maxAttributeLength)
            refuse(reader, QStringLiteral("an attribute is longer than %1 characters").arg(ParserQDS::maxAttributeLength));
        copy.append(names.intern(attribute.qualifiedName()), attribute.value().toString());
    }
    return copy;
}

// The document element with everything below it; text, comments and processing
// instructions are dropped. Iterative, so that deep documents cannot exhaust the stack.
Chunk parseDocument(QByteArray const& in)
{
    // No bytes at all give a Chunk without children, in which every search fails and targets keep
    // their values.
    if (in.isEmpty())
        return Chunk();
    QXmlStreamReader reader(in);
    NameTable names;
    Chunk top;
    // The chain from top down to the innermost open element. The pointers stay valid while
    // siblings are added because children is a std::list, which does not move its elements.
    std::vector<Chunk*> open{&top};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            refuse(reader, QStringLiteral("the document declares a DTD"));
        case QXmlStreamReader::StartElement: {
            // The chain also counts top, so an element at level n is met at size n: with a limit
            // of 256, level 256 is entered and level 257 is refused.
            if (open.size() > static_cast<std::size_t>(ParserQDS::maxDepth))
                refuse(reader, QStringLiteral("elements nest deeper than %1 levels").arg(ParserQDS::maxDepth));
            Chunk& element = open.back()->children.emplace_back();
            // This is the local name without a prefix, whereas attributes are kept under their
            // qualified names.
            element.name = names.intern(reader.name());
            element.attributes = copyAttributes(reader, names);
            open.push_back(&element);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        default:
            break;
        }
    }
    // The loop also ends on an error, so this test must come before the partly built tree is used.
    if (reader.hasError())
        refuse(reader, reader.errorString());
    if (top.children.empty())
        refuse(reader, QStringLiteral("the document has no element"));
    return std::move(top.children.front());
}

bool carries(Chunk const& chunk, QXmlStreamAttributes const& required)
{
    // With no required attributes this is true for every chunk, and the name alone decides.
    return std::all_of(required.begin(), required.end(), [&chunk](QXmlStreamAttribute const& attribute) {
        QString const name = attribute.qualifiedName().toString();
        return chunk.attributes.hasAttribute(name) && chunk.attributes.value(name) == attribute.value();
    });
}

} // namespace

IParser* MakeParser(QByteArray const& in, IContentExtractor& extractor, ObjectStorage& storage)
{
    return new ParserQDS(in, extractor, storage);
}

Chunk* Chunk::FindChild(QString const& childName)
{
    auto const found = std::find_if(children.begin(), children.end(),
                                    [&childName](Chunk const& child) { return child.name == childName; });
    return found == children.end() ? nullptr : &*found;
}

Chunk* Chunk::FindChild(QString const& childName, QXmlStreamAttributes const& required)
{
    auto const found = std::find_if(children.begin(), children.end(), [&](Chunk const& child) {
        return child.name == childName && carries(child, required);
    });
    return found == children.end() ? nullptr : &*found;
}

int Chunk::CountChildren(QString const& childName, QXmlStreamAttributes const& required) const
{
    return static_cast<int>(std::count_if(children.begin(), children.end(), [&](Chunk const& child) {
        return child.name == childName && carries(child, required);
    }));
}

void Chunk::RemoveChild(Chunk const* child)
{
    // Compared by address, since siblings may be equal in name and attributes. The pointer must be
    // to a direct child, otherwise nothing is removed.
    auto const found = std::find_if(children.begin(), children.end(),
                                    [child](Chunk const& candidate) { return &candidate == child; });
    if (found != children.end())
        children.erase(found);
}

ParserQDS::ParserQDS(QByteArray const& in, IContentExtractor& extractor, ObjectStorage& storage)
    : m_storage(storage), m_extractor(extractor)
{
    // The document element becomes the current one without a check of its name; the first read
    // searches among its children.
    m_stack.push_back(parseDocument(in));
}

void ParserQDS::read(bool& value)
{
    readLeaf(value);
}

void ParserQDS::read(int& value)
{
    readLeaf(value);
}

void ParserQDS::read(unsigned int& value)
{
    readLeaf(value);
}

void ParserQDS::read(long long& value)
{
    readLeaf(value);
}

void ParserQDS::read(unsigned long long& value)
{
    readLeaf(value);
}

void ParserQDS::read(double& value)
{
    readLeaf(value);
}

void ParserQDS::read(std::string& value)
{
    readLeaf(value);
}

// Only a string this read created goes to the storage; a missing element leaves the target,
// which may point to a string someone else owns.
void ParserQDS::read(Types::String const*& value)
{
    Types::String const* text = nullptr;
    bool const found = chunkRead(text);
    chunkEnd();
    if (!found)
        return;
    // When the element was found but gave no string, text is still null: Obtain ignores it and the
    // target becomes null.
    m_storage.Obtain(text);
    value = text;
}

void ParserQDS::read(Types::Image const*& value)
{
    ImageRef ref;
    readLeaf(ref);
    auto known = m_images.find(ref.name);
    if (known == m_images.end()) {
        // A null answer is kept too, so the extractor is not asked again. Obtain runs once per
        // name, which keeps the storage from deleting a shared image twice.
        known = m_images.emplace(ref.name, m_extractor.GetImage(ref.name)).first;
        m_storage.Obtain(known->second);
    }
    value = known->second;
}

void ParserQDS::read(Name const& name)
{
    // Stays pending until chunkRead takes it; another name read before that replaces it.
    m_pendingName = QString::fromUtf8(name.text);
}

void ParserQDS::read(BodyStart const& start)
{
    // A body read without a field name is looked for under the root object's element name.
    if (m_pendingName.isEmpty())
        m_pendingName = g_holder.rootObject;
    chunkRead(start);
}

void ParserQDS::read(BodyEnd const&)
{
    chunkEnd();
}

void ParserQDS::read(ObjectRef& ref)
{
    if (m_pendingName.isEmpty())
        m_pendingName = g_holder.rootRef;
    readLeaf(ref);
}

// The count is outside input: the reader appends an element per item it is told of.
void ParserQDS::read(ArrayStart& start)
{
    if (!chunkRead(start))
        return;
    // After a successful chunkRead the back of the stack is the array element itself, so its own
    // items are counted.
    int const present = m_stack.back().CountChildren(g_holder.item, XMLHelper::MakeType(ItemStart(0)));
    // A count of 1000 over 3 items becomes 3, while a count of 2 over 3 items stays 2 and the
    // third item is ignored.
    start.count = std::min(start.count, present);
}

void ParserQDS::read(ArrayEnd const&)
{
    chunkEnd();
}

void ParserQDS::read(ItemStart const& start)
{
    // Items are looked for under a fixed name, which replaces any name still pending.
    m_pendingName = g_holder.item;
    chunkRead(start);
}

void ParserQDS::read(ItemEnd const&)
{
    chunkEnd();
}

template <class T>
bool ParserQDS::chunkRead(T& target)
{
    // The name is used up even when nothing is found, so that it cannot pass to the next read.
    QString const name = std::exchange(m_pendingName, QString());
    // Inside an element that was not found nothing is found either.
    if (m_skip > 0) {
        // Nested openings are counted so that their closings match: a missing array and an item
        // opened in it make 2, and two chunkEnd calls bring it back to 0 with m_stack untouched.
        ++m_skip;
        return false;
    }
    Chunk& current = m_stack.back();
    Chunk* const child = current.FindChild(name, XMLHelper::MakeRequired(target));
    if (!child) {
        // An element of the name but another type is dropped, so that the next read of the
        // name does not meet it again.
        if (Chunk const* const other = current.FindChild(name))
            current.RemoveChild(other);
        ++m_skip;
        return false;
    }
    // The contents are moved out before the emptied child is erased from its parent. The reference
    // current survives the push_back because a std::list does not move its elements.
    m_stack.push_back(std::move(*child));
    // With this child gone, the next read of the same name and type finds the following sibling,
    // so repeated items come in document order.
    current.RemoveChild(child);
    Chunk& entered = m_stack.back();
    // An opening element whose own attributes do not parse is entered empty.
    if (!XMLHelper::ParseValue(entered.attributes, target) && XMLHelper::IsOpenTag<T>)
        entered.children.clear();
    // True means found, not parsed: a leaf whose value does not parse is reported the same way.
    return true;
}

void ParserQDS::chunkEnd()
{
    // A skipped element never reached m_stack, so only the count goes down. The document element
    // is never popped, which keeps m_stack.back() valid for the next read.
    if (m_skip > 0)
        --m_skip;
    else if (m_stack.size() > 1)
        m_stack.pop_back();
}

template <class T>
void ParserQDS::readLeaf(T& target)
{
    // The result can be ignored because chunkEnd is due either way: a miss has raised m_skip, a
    // hit has pushed an element.
    chunkRead(target);
    chunkEnd();
}

} // namespace Serialize
