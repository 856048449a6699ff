/*
 * Turns a bundle file or an in-memory project into a ready archive reader. For a file, the version
 * is checked, the XML is read and, if old, upgraded in place, and then the parser and reader are
 * built over it; in-memory XML goes straight to that last step. Impl owns the whole chain, so the
 * reader handed out is usable only while the holder lives.
 */
#include "Project/DeserializeHolder.h"

#include "Project/Adaptor.h"
#include "Project/Bundle.h"
#include "Project/BundleReader.h"
#include "serialize/IDeserializer.h"
#include "serialize/IParser.h"
#include "serialize/LocalContentExtractor.h"
#include "serialize/ParserQDS.h"

namespace State {

namespace {

[[noreturn]] void refuse(QString const& what)
{
    throw BundleError(what.toStdString());
}

// The reason names the missing upgrade step when there is one, and otherwise says that the format
// is no longer read.
[[noreturn]] void refuseObsolete(QString const& path, int version)
{
    char const* const missing = Project::missingUpgradeStep(version);
    QString const reason = missing != nullptr
        ? QStringLiteral("its upgrade step %1 is not part of this build").arg(QString::fromUtf8(missing))
        : QStringLiteral("its format is no longer read");
    QString const what = QStringLiteral("%1 is a project of the older version %2 and can not be opened: %3")
                             .arg(path)
                             .arg(version)
                             .arg(reason);
    throw ObsoleteBundleError(what.toStdString());
}

} // namespace

class DeserializeHolder::Impl
{
public:
    void openFile(QString const& path, Serialize::ObjectStorage& storage)
    {
        bundle = std::make_unique<BundleReader>(path);
        int const version = bundle->GetVersion();
        // Tested before the range check, so that an obsolete project gets its own exception type
        // even if its version is also below the minimum.
        if (State::IsObsoleteVersion(version))
            refuseObsolete(path, version);
        if (version < GetSupportedMinVersion() || version > GetSupportedMaxVersion())
            refuse(QStringLiteral("%1 is no project of a supported version (version %2)").arg(path).arg(version));
        if (!bundle->GetProjetContent(xml))
            refuse(QStringLiteral("Can not read the project %1: %2").arg(path, bundle->errorString()));
        if (xml.isEmpty())
            refuse(QStringLiteral("The project %1 is empty").arg(path));
        // The parser refuses a damaged document as well; a current one is checked only there.
        QString error;
        if (Project::needsUpgrade(version) && !Project::adaptOldVersions(version, xml, &error))
            refuse(QStringLiteral("The project %1 is damaged: %2").arg(path, error));
        // Must follow the upgrade, which rewrites xml: the parser is built over the final bytes.
        makeReader(xml, *bundle, storage);
    }

    void openMemory(QByteArray const& memoryXml, QMap<QString, QByteArray> const& images,
                    Serialize::ObjectStorage& storage)
    {
        local = std::make_unique<Serialize::LocalContentExtractor>(images);
        makeReader(memoryXml, *local, storage);
    }

    // Declared so that they go in reverse: the reader, the parser, then what the parser reads.
    QByteArray xml;
    // Only one of the two extractors is set, depending on which open function ran.
    std::unique_ptr<Serialize::LocalContentExtractor> local;
    std::unique_ptr<BundleReader> bundle;
    std::unique_ptr<Serialize::IParser> parser;
    std::unique_ptr<Serialize::IDeserializer> reader;

private:
    void makeReader(QByteArray const& archive, Serialize::IContentExtractor& extractor,
                    Serialize::ObjectStorage& storage)
    {
        // The reader is built on the parser, so the parser has to exist first and be destroyed
        // last.
        parser.reset(Serialize::MakeParser(archive, extractor, storage));
        reader.reset(Serialize::IDeserializer::MakeDeserializer(*parser));
    }
};

DeserializeHolder::DeserializeHolder(QString const& path, Serialize::ObjectStorage& storage)
    : m_impl(std::make_unique<Impl>())
{
    // If this throws, m_impl is already a complete member and frees whatever was opened.
    m_impl->openFile(path, storage);
}

DeserializeHolder::DeserializeHolder(QByteArray const& xml, QMap<QString, QByteArray> const& images,
                                     Serialize::ObjectStorage& storage)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->openMemory(xml, images, storage);
}

DeserializeHolder::~DeserializeHolder() = default;

DeserializeHolder::operator Serialize::IDeserializer&()
{
    // Both constructors either get through makeReader or throw, so the reader has been set up by
    // the time this can be called.
    return *m_impl->reader;
}

} // namespace State
