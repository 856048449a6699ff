#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QTranslator>

#include <mutex>

class QByteArray;

namespace Zanvel {
namespace Core {

// Answers the texts of one domain from a catalogue file: UTF-8 lines of an id, a tab and its
// display text; empty lines and lines starting with '#' are comments. The file is read on the
// first text asked for, so that making and installing the translator costs nothing. Texts of
// other domains, and ids the catalogue lacks, get no answer, which leaves them to the other
// translators and in the end to the id itself.
class CatalogueTranslator : public QTranslator
{
public:
    CatalogueTranslator(QString domain, QString path);

    QString translate(char const* context, char const* sourceText, char const* disambiguation = nullptr,
                      int n = -1) const override;
    // Not known before the file is read; the translator is treated as one that may answer.
    bool isEmpty() const override;

    // The entries of a catalogue's content, by id. Bounded: at most maxEntries entries of ids up
    // to maxIdBytes and texts up to maxTextChars; a line that breaks a bound, has no tab, an
    // empty side, invalid UTF-8 or a control character, or repeats an id, is skipped with a
    // warning naming the line.
    // Installs it into the application object, unless it is installed there already. GUI
    // thread.
    void install();

    static QHash<QByteArray, QString> parse(QByteArray const& content, QString const& origin);

    static constexpr qint64 maxFileBytes = 1 << 20;
    static constexpr int maxEntries = 20000;
    static constexpr int maxIdBytes = 256;
    static constexpr int maxTextChars = 512;

private:
    void load() const;

    QByteArray const domain_;
    QString const path_;
    // The application object it is installed in; GUI thread.
    QPointer<QCoreApplication> installedIn_;
    mutable std::once_flag loaded_;
    // Written once by the first caller of translate through loaded_, read-only afterwards by any
    // thread.
    mutable QHash<QByteArray, QString> entries_;
};

} // namespace Core
} // namespace Zanvel
