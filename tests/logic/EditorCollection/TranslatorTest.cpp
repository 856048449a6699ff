#include "EditorCollection/Translator.h"

#include "Zanvel/Core/LocalizationManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

namespace {

// Answers every text of the model domain with a fixed translation; the id "nul" has a NUL
// inside its translation, the empty id its own text.
class ModelTranslator : public QTranslator
{
public:
    QString translate(char const* context, char const* sourceText, char const*, int) const override
    {
        if (QByteArray(context) != "editorModel")
            return QString();
        QByteArray const source(sourceText);
        if (source == "nul")
            return QString::fromUtf8("before\0after", 12);
        if (source.isEmpty())
            return QStringLiteral("empty id");
        return QStringLiteral("T:") + QString::fromUtf8(source);
    }

    bool isEmpty() const override
    {
        return false;
    }
};

class ModelNameTranslator : public testing::Test
{
protected:
    ModelNameTranslator()
    {
        Zanvel::Core::GetLocalizationManager().AddDomain("editorModel");
        QCoreApplication::installTranslator(&translator);
    }

    ~ModelNameTranslator() override
    {
        QCoreApplication::removeTranslator(&translator);
    }

    ModelTranslator translator;
};

TEST_F(ModelNameTranslator, TranslatesInTheModelDomain)
{
    EXPECT_EQ(Translator::translate("Desc Adventure "), QStringLiteral("T:Desc Adventure "));
}

TEST_F(ModelNameTranslator, AnEmptyIdIsPassedOnAsItIs)
{
    EXPECT_EQ(Translator::translate(""), QStringLiteral("empty id"));
}

TEST_F(ModelNameTranslator, ATextIsCutAtItsFirstNul)
{
    EXPECT_EQ(Translator::translate("nul"), QStringLiteral("before"));
}

} // namespace
