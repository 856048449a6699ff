#include "serialize/FormatterQDS.h"

#include "serialize/Errors.h"
#include "serialize/IContentReceiver.h"
#include "serialize/XMLHelper.h"
#include "serialize/XmlStringHolder.h"

#include <stdexcept>

namespace Serialize {

IFormatter* MakeFormatter(QByteArray& out, IContentReceiver& receiver)
{
    return new FormatterQDS(out, receiver);
}

FormatterQDS::FormatterQDS(QByteArray& out, IContentReceiver& receiver) : m_writer(&out), m_receiver(receiver)
{
    m_writer.setAutoFormatting(true);
    m_writer.writeStartDocument();
    m_writer.writeStartElement(g_holder.archive);
    m_writer.setCodec("UTF-8");
    checkWriter();
}

// A memory array takes every byte, and every text was escaped into characters XML carries,
// so closing the document cannot fail where all writes before it succeeded.
FormatterQDS::~FormatterQDS()
{
    m_writer.writeEndElement();
    m_writer.writeEndDocument();
}

void FormatterQDS::write(void const*)
{
    throw std::logic_error("this method can not be called");
}

void FormatterQDS::write(bool const& value)
{
    writeLeaf(value);
}

void FormatterQDS::write(int const& value)
{
    writeLeaf(value);
}

void FormatterQDS::write(unsigned int const& value)
{
    writeLeaf(value);
}

void FormatterQDS::write(long long const& value)
{
    writeLeaf(value);
}

void FormatterQDS::write(unsigned long long const& value)
{
    writeLeaf(value);
}

void FormatterQDS::write(double const& value)
{
    writeLeaf(value);
}

void FormatterQDS::write(std::string const& value)
{
    writeLeaf(value);
}

void FormatterQDS::write(Types::String const* value)
{
    writeLeaf(value);
}

void FormatterQDS::write(Types::Image const* value)
{
    writeLeaf(ImageRef{m_receiver.PutImage(value)});
}

void FormatterQDS::write(Name const& name)
{
    m_pendingName = QString::fromUtf8(name.text);
}

void FormatterQDS::write(BodyStart const& start)
{
    openElement(start, g_holder.rootObject);
}

void FormatterQDS::write(BodyEnd const&)
{
    closeElement();
}

void FormatterQDS::write(ObjectRef const& ref)
{
    if (m_pendingName.isEmpty())
        m_pendingName = g_holder.rootRef;
    writeLeaf(ref);
}

void FormatterQDS::write(ArrayStart const& start)
{
    openElement(start);
}

void FormatterQDS::write(ArrayEnd const&)
{
    closeElement();
}

// An item is always named "Item": a name given just before it is dropped.
void FormatterQDS::write(ItemStart const& start)
{
    m_pendingName = g_holder.item;
    openElement(start);
}

void FormatterQDS::write(ItemEnd const&)
{
    closeElement();
}

template <class T>
void FormatterQDS::writeLeaf(T const& value)
{
    m_writer.writeEmptyElement(takeName());
    m_writer.writeAttributes(XMLHelper::MakeAll(value));
    checkWriter();
}

template <class T>
void FormatterQDS::openElement(T const& value, QString const& fallbackName)
{
    m_writer.writeStartElement(takeName(fallbackName));
    m_writer.writeAttributes(XMLHelper::MakeAll(value));
    checkWriter();
}

// The writer keeps no stack of its own and does not check that an end matches its start.
void FormatterQDS::closeElement()
{
    m_writer.writeEndElement();
    checkWriter();
}

QString FormatterQDS::takeName(QString const& fallback)
{
    QString name = m_pendingName.isEmpty() ? fallback : m_pendingName;
    m_pendingName.clear();
    // The stream writer would write a tag without a name, which no reader can parse.
    if (name.isEmpty())
        throw ArchiveWriteError("A value of the XML archive was given no name");
    return name;
}

void FormatterQDS::checkWriter() const
{
    if (m_writer.hasError())
        throw ArchiveWriteError("The XML archive could not be written");
}

} // namespace Serialize
