/*
 * Builds the strings and transforms that stock titles are made of. Text goes through two
 * templates: createTitleLine() fills a styled paragraph, and createTitleText() sets that paragraph
 * into a styled document. The overloads with separate style values pack them into a
 * TextStyleContext and pass it on, so each kind of markup is made in one place.
 */
#include "Title/Markup.h"

#include "Settings/Settings.h"
#include "Zanvel/Util/StringConversion.h"

#include <QFile>
#include <QTransform>

#include <utility>

namespace Overlay {

namespace {

QString const s_defaultHtmlTemplateOneLine = QStringLiteral(
    "<p %align% style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
    "-qt-block-indent:0; text-indent:0px;\"><span %style%>%1</span></p>");

// The pre-wrap rule keeps runs of spaces in the text, which HTML would otherwise collapse to one.
QString const s_defaultHtmlTemplateMultiline = QStringLiteral(
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">"
    "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">"
    "p, li { white-space: pre-wrap; }</style></head><body %style%>%1</body></html>");

TextStyleContext makeContext(QString fontFamily, int fontSize, unsigned int color, unsigned int backgroundColor,
                             TextAlignTypes align)
{
    return TextStyleContext{std::move(fontFamily), fontSize, color, backgroundColor, align};
}

} // namespace

std::string createTitleText(QString const& text, QString fontFamily, int fontSize, unsigned int color,
                            unsigned int backgroundColor, TextAlignTypes align)
{
    return createTitleText(text, makeContext(std::move(fontFamily), fontSize, color, backgroundColor, align));
}

std::string createTitleText(QString const& text, TextStyleContext const& context)
{
    QString document = s_defaultHtmlTemplateMultiline;
    // The style is applied before the text goes in, so a literal %style% in the text is out of its
    // reach. The arg() call below likewise looks for %1 in the template alone, so a %1 typed in
    // the text survives.
    context.apply(document);
    return Zanvel::Util::toUtf8(document.arg(createTitleLine(text, context)));
}

QString createTitleLine(QString const& text, QString fontFamily, int fontSize, unsigned int color,
                        unsigned int backgroundColor, TextAlignTypes align)
{
    return createTitleLine(text, makeContext(std::move(fontFamily), fontSize, color, backgroundColor, align));
}

QString createTitleLine(QString const& text, TextStyleContext const& context)
{
    QString line = s_defaultHtmlTemplateOneLine;
    return context.apply(line).arg(text);
}

// Each line is already a block element of its own, so the paragraphs need no separator between
// them.
std::string createTitleMultilineText(QStringList const& lines)
{
    return Zanvel::Util::toUtf8(lines.join(QString()));
}

std::string createSvgText(QString const& fileName)
{
    // The name is appended as it is, so the folder path has to end with its own separator.
    QFile file(Settings::stockTitlesSvgPath() + fileName);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        bytes = file.readAll();
    int const nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return Zanvel::Util::toUtf8(QString::fromUtf8(bytes));
}

QString defaultFont()
{
    return QStringLiteral("Lucida Grande");
}

Types::Transform createItemTransform(double x, double y, double scaleX, double scaleY, double angle)
{
    QTransform matrix(scaleX, 0, 0, 0, scaleY, 0, x, y, 1);
    // QTransform puts the new rotation in front of what the matrix already holds, so points are
    // turned first. With a scale of 0.625, a position of (350, 293) and 90 degrees, the point
    // (100, 0) turns to (0, 100), shrinks to (0, 62.5) and lands on (350, 355.5).
    matrix.rotate(angle);
    return Types::Transform::fromQTransform(matrix);
}

} // namespace Overlay
