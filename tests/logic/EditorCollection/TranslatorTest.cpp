/*
 * Checks how text ids of the "editorModel" domain become readable text. A stub QTranslator shows
 * what Translator::translate passes on and how it treats the answer; CatalogueTranslator::parse is
 * then fed a catalogue in memory, and an installed CatalogueTranslator is asked for ids from a
 * temporary file. Installed translators and the Qt message handler belong to the whole process, so
 * whatever a test installs here must be taken out again before the next one runs.
 */
#include "EditorCollection/Translator.h"

#include "Zanvel/Core/CatalogueTranslator.h"
#include "Zanvel/Core/LocalizationManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryFile>
#include <QTranslator>

namespace {

// Answers every text of the model domain with a fixed translation; the id "nul" has a NUL
// inside its translation, the empty id its own text.
class ModelTranslator : public QTranslator
{
public:
    QString translate(char const* context, char const* sourceText, char const*, int) const override
    {
        // A null QString tells Qt that this translator has no answer, so the lookup goes on to the
        // other installed ones and in the end falls back to the source text.
        if (QByteArray(context) != "editorModel")
            return QString();
        QByteArray const source(sourceText);
        // The length is given because the text has a NUL inside: 6 bytes before it, the NUL itself
        // and 5 after it make 12. Without it the conversion would stop at the NUL and the test of
        // the cut would prove nothing.
        if (source == "nul")
            return QString::fromUtf8("before\0after", 12);
        if (source.isEmpty())
            return QStringLiteral("empty id");
        return QStringLiteral("T:") + QString::fromUtf8(source);
    }

    // QTranslator judges emptiness by the message file it has loaded, and this one loads none;
    // without the override Qt would take it for a translator with nothing to say.
    bool isEmpty() const override
    {
        return false;
    }
};

class ModelNameTranslator : public testing::Test
{
protected:
    // Qt asks the translator installed last before the others, so the stub goes in after the
    // domain is added and answers ahead of anything installed earlier.
    ModelNameTranslator()
    {
        Zanvel::Core::GetLocalizationManager().AddDomain("editorModel");
        QCoreApplication::installTranslator(&translator);
    }

    // The body runs before the member is destroyed, so the application lets go of the stub while
    // it is still alive.
    ~ModelNameTranslator() override
    {
        QCoreApplication::removeTranslator(&translator);
    }

    ModelTranslator translator;
};

TEST_F(ModelNameTranslator, TranslatesInTheModelDomain)
{
    // The space at the end is part of the id and has to reach the translator untrimmed.
    EXPECT_EQ(Translator::translate("Desc Adventure "), QStringLiteral("T:Desc Adventure "));
}

TEST_F(ModelNameTranslator, AnEmptyIdIsPassedOnAsItIs)
{
    EXPECT_EQ(Translator::translate(""), QStringLiteral("empty id"));
}

TEST_F(ModelNameTranslator, ATextIsCutAtItsFirstNul)
{
    // The stub answers with 12 characters; only the 6 in front of the NUL may come out.
    EXPECT_EQ(Translator::translate("nul"), QStringLiteral("before"));
}

using Zanvel::Core::CatalogueTranslator;

// The warnings given while it lives.
class Warnings
{
public:
    // The list is static and outlives each object, so it is emptied first, or messages of an
    // earlier test would be counted. The handler ignores the message type and collects everything
    // Qt reports.
    Warnings()
    {
        collected().clear();
        previous = qInstallMessageHandler(
            [](QtMsgType, QMessageLogContext const&, QString const& message) { collected().append(message); });
    }

    ~Warnings()
    {
        qInstallMessageHandler(previous);
    }

    // Qt takes a plain function pointer as its handler, so the lambda cannot capture anything and
    // the messages need a static home.
    static QStringList& collected()
    {
        static QStringList messages;
        return messages;
    }

private:
    QtMessageHandler previous = nullptr;
};

TEST(Catalogue, KeepsWellFormedLinesAndSkipsEveryMalformedOneWithItsLineNumber)
{
    QByteArray const content = "# comment\n"
                               "\n"
                               "plain\tPlain text\n"
                               "with space \tAn id may end in a space\r\n"
                               "accent\tCaf\xc3\xa9\n"
                               "no tab here\n"
                               "\tno id\n"
                               "no text\t\n"
                               "bad utf8\t\xff\xfe\n"
                               "control\tline\x01break\n"
                               "plain\tA second text for an id\n"
                               + QByteArray(CatalogueTranslator::maxIdBytes + 1, 'x') + "\tlong id\n"
                               "long text\t" + QByteArray(CatalogueTranslator::maxTextChars + 1, 'y') + "\n"
                               "last\tNo newline at the end";
    Warnings const warnings;
    auto const entries = CatalogueTranslator::parse(content, QStringLiteral("fixture"));

    EXPECT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.value("plain"), QStringLiteral("Plain text"));
    EXPECT_EQ(entries.value("with space "), QStringLiteral("An id may end in a space"));
    EXPECT_EQ(entries.value("accent"), QString::fromUtf8("Caf\xc3\xa9"));
    EXPECT_EQ(entries.value("last"), QStringLiteral("No newline at the end"));
    QStringList const expected = {"fixture:6:", "fixture:7:", "fixture:8:", "fixture:9:",
                                  "fixture:10:", "fixture:11:", "fixture:12:", "fixture:13:"};
    // Stops the test on a mismatch, because the loop below indexes the collected messages by the
    // expected count.
    ASSERT_EQ(Warnings::collected().size(), expected.size()) << Warnings::collected().join('\n').toStdString();
    for (int index = 0; index < expected.size(); ++index)
        EXPECT_TRUE(Warnings::collected()[index].startsWith(expected[index])) << index;
}

TEST(Catalogue, StopsAtItsEntryBound)
{
    QByteArray content;
    // The bound is inclusive, so one line more than maxEntries is written; the last id is the one
    // that must be missing, with a single warning for it.
    for (int index = 0; index <= CatalogueTranslator::maxEntries; ++index)
        content += "id" + QByteArray::number(index) + "\ttext\n";
    Warnings const warnings;
    auto const entries = CatalogueTranslator::parse(content, QStringLiteral("fixture"));
    EXPECT_EQ(entries.size(), CatalogueTranslator::maxEntries);
    EXPECT_FALSE(entries.contains("id" + QByteArray::number(CatalogueTranslator::maxEntries)));
    EXPECT_EQ(Warnings::collected().size(), 1);
}

// Installed, it answers its own domain's ids, read from the file only when first asked.
TEST(Catalogue, AnswersItsDomainThroughTheInstalledTranslators)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    CatalogueTranslator catalogue(QStringLiteral("editorModel"), file.fileName());
    // The file is still empty here and gets its line only afterwards, so the lookup below succeeds
    // only if the catalogue did not read the file when it was built or installed.
    catalogue.install();
    file.write("fixture id\tFixture text\n");
    // The catalogue knows the file by name only, so the buffered line must be on disk before the
    // first lookup.
    file.flush();
    Zanvel::Core::GetLocalizationManager().AddDomain("editorModel");

    EXPECT_EQ(Translator::translate("fixture id"), QStringLiteral("Fixture text"));
    // An id the file lacks, and below it a listed id asked for in another domain, both come back
    // as their own text.
    EXPECT_EQ(Translator::translate("NotListed"), QStringLiteral("NotListed"));
    EXPECT_EQ(QCoreApplication::translate("other", "fixture id"), QStringLiteral("fixture id"));
    QCoreApplication::removeTranslator(&catalogue);
}

TEST(Catalogue, TheBuiltInModelNamesAreServedOnceTheDomainIsAdded)
{
    Zanvel::Core::GetLocalizationManager().AddDomain("editorModel");
    // Adding the domain again must leave the lookups working as after the first time.
    Zanvel::Core::GetLocalizationManager().AddDomain("editorModel");
    EXPECT_EQ(Translator::translate("category_all"), QStringLiteral("All"));
    EXPECT_EQ(Translator::translate("no such id"), QStringLiteral("no such id"));
}

} // namespace
