/*
 * Parses a text catalogue into a hash from id to display text and serves it through Qt's
 * translator interface. install() only registers the object; the first translate() call for its
 * own domain triggers load(), which hands the file's bytes to parse(). After that the hash is only
 * read, which is why translate() needs no lock beyond the once flag.
 */
#include "Zanvel/Core/CatalogueTranslator.h"

#include <QByteArray>
#include <QFile>
#include <QTextCodec>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace Zanvel {
namespace Core {
namespace {

bool hasControlCharacter(QString const& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The text of strictly valid UTF-8, or a null text.
QString strictUtf8(QByteArray const& bytes)
{
    // Invalid bytes are counted in the state instead of stopping the conversion. A sequence cut
    // off at the end is not invalid but remaining, so both counters have to be zero.
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    QString const text = QTextCodec::codecForMib(106)->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0 ? text : QString();
}

// Why a line cannot be an entry, or null when it can; the id and text are set when it can.
char const* readEntry(QByteArray const& line, QByteArray* id, QString* text)
{
    int const tab = line.indexOf('\t');
    // A tab at position 0 means an empty id, and one at the last position an empty text. The first
    // tab splits the line; a second one stays in the text and is refused below as a control
    // character.
    if (tab <= 0 || tab == line.size() - 1)
        return "no id, tab and text";
    *id = line.left(tab);
    QString const idText = strictUtf8(*id);
    *text = strictUtf8(line.mid(tab + 1));
    // The id is measured in bytes, the text in UTF-16 units, so a character outside the basic
    // plane counts twice.
    if (id->size() > CatalogueTranslator::maxIdBytes || text->size() > CatalogueTranslator::maxTextChars)
        return "too long";
    if (idText.isNull() || text->isNull())
        return "not UTF-8";
    if (hasControlCharacter(idText) || hasControlCharacter(*text))
        return "a control character";
    return nullptr;
}

} // namespace

CatalogueTranslator::CatalogueTranslator(QString domain, QString path)
    : domain_(domain.toUtf8())
    , path_(std::move(path))
{
}

QString CatalogueTranslator::translate(char const* context, char const* sourceText, char const*, int) const
{
    // A null text is Qt's sign that this translator has no answer, which makes it ask the next
    // one.
    if (context == nullptr || sourceText == nullptr || domain_ != context)
        return QString();
    // Concurrent first callers wait here until the one load has ended. A failed load also counts
    // as done: the hash stays empty and the file is not tried again.
    std::call_once(loaded_, [this] { load(); });
    return entries_.value(QByteArray(sourceText));
}

bool CatalogueTranslator::isEmpty() const
{
    return false;
}

void CatalogueTranslator::install()
{
    QCoreApplication* const application = QCoreApplication::instance();
    // The guarded pointer turns null when the application object is destroyed, so a later
    // application object gets its own installation.
    if (application == nullptr || installedIn_ == application)
        return;
    QCoreApplication::installTranslator(this);
    installedIn_ = application;
}

void CatalogueTranslator::load() const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("The catalogue %s cannot be read", qUtf8Printable(path_));
        return;
    }
    if (file.size() > maxFileBytes) {
        qWarning("The catalogue %s is larger than %lld bytes and is not read", qUtf8Printable(path_), maxFileBytes);
        return;
    }
    entries_ = parse(file.read(maxFileBytes), path_);
}

QHash<QByteArray, QString> CatalogueTranslator::parse(QByteArray const& content, QString const& origin)
{
    QHash<QByteArray, QString> entries;
    QList<QByteArray> const lines = content.split('\n');
    for (int index = 0; index < lines.size(); ++index) {
        QByteArray line = lines[index];
        // The carriage return goes first, so that a blank CRLF line counts as empty and a text is
        // not refused for a control character.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Checked after comments and blank lines are passed over, so a full catalogue followed
        // only by those gives no warning.
        if (entries.size() == maxEntries) {
            qWarning("%s: more than %d entries; the rest from line %d is skipped", qUtf8Printable(origin), maxEntries,
                     index + 1);
            break;
        }
        QByteArray id;
        QString text;
        char const* fault = readEntry(line, &id, &text);
        // The first entry of an id wins; later ones are reported and dropped.
        if (fault == nullptr && entries.contains(id))
            fault = "an id given before";
        if (fault != nullptr) {
            qWarning("%s:%d: skipped, %s", qUtf8Printable(origin), index + 1, fault);
            continue;
        }
        entries.insert(id, text);
    }
    return entries;
}

} // namespace Core
} // namespace Zanvel
