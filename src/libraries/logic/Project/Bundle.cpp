/*
 * Saves an object tree as archive XML with its separate contents, either to a bundle file or into
 * memory, and answers questions about bundle versions. Both ways of saving run the same
 * serialization and differ in the receiver that takes the contents. The version checks compare
 * against the constants in g_stringHolder.
 */
#include "Project/Bundle.h"

#include "Project/Adaptor.h"
#include "Project/BundleReader.h"
#include "Project/BundleWriter.h"
#include "Project/StringHolder.h"
#include "serialize/FormatterQDS.h"
#include "serialize/IFormatter.h"
#include "serialize/ISerializer.h"
#include "serialize/LocalContentReceiver.h"

#include <glog/logging.h>

#include <memory>

namespace State {

namespace {

void writeArchive(QByteArray& xml, Serialize::IContentReceiver& receiver, Serialize::ISerializable const* root)
{
    std::unique_ptr<Serialize::IFormatter> formatter(Serialize::MakeFormatter(xml, receiver));
    std::unique_ptr<Serialize::ISerializer> serializer(Serialize::ISerializer::MakeSerializer(*formatter));
    *serializer & root;
    // The serializer goes first; deleting the formatter completes the document.
    serializer.reset();
    formatter.reset();
}

} // namespace

bool WriteBundle(QString const& path, Serialize::ISerializable const* root, QString* error)
{
    BundleWriter writer(path);
    QByteArray xml;
    writeArchive(xml, writer, root);
    // The XML has to be added after writeArchive returns, because the document is complete only
    // once the formatter is gone. The writer already serves as content receiver while the tree is
    // being serialized.
    writer.AddContent(g_stringHolder.projectFileName, xml);
    if (writer.commit())
        return true;
    LOG(ERROR) << "Can not save the project " << path.toUtf8().constData() << ": "
               << writer.errorString().toUtf8().constData();
    if (error)
        *error = writer.errorString();
    return false;
}

void WriteBundle(QByteArray& xml, QMap<QString, QByteArray>& images, Serialize::ISerializable const* root)
{
    Serialize::LocalContentReceiver receiver(images);
    writeArchive(xml, receiver, root);
}

int GetBundleVersion(QString const& path)
{
    return BundleReader(path).GetVersion();
}

int GetSupportedMinVersion()
{
    return g_stringHolder.minSupportedVersion;
}

int GetSupportedMaxVersion()
{
    return g_stringHolder.maxSupportedVersion;
}

bool IsObsoleteVersion(int version)
{
    if (version == g_stringHolder.legacyVersion)
        return true;
    // A version outside the range gives false unless it is the legacy one, so false alone does not
    // mean that the bundle can be loaded; the range has to be compared separately.
    bool const supported = version >= GetSupportedMinVersion() && version <= GetSupportedMaxVersion();
    return supported && Project::missingUpgradeStep(version) != nullptr;
}

} // namespace State
